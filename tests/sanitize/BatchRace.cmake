# A batch on three workers under ThreadSanitizer: each worker builds its own instrument and
# reads, renders and writes its file while the others do, and a bad row is told meanwhile.
# CTest runs it as: cmake -DTOOL=dorva-render -DFOLDER=scratch -P BatchRace.cmake
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
file(WRITE "${FOLDER}/jobs.csv"
     "input,program,tail,cc,output\n"
     "demo,1-3,0.2,1=12,p-{program}.wav\n"
     "absent.mid,,,,absent.wav\n")

execute_process(COMMAND "${TOOL}" batch "${FOLDER}/jobs.csv" "${FOLDER}/out" --jobs 3
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE "${FOLDER}")

if(NOT status EQUAL 5 OR NOT out STREQUAL "4 jobs: 3 done, 0 skipped, 1 failed\n")
    message(FATAL_ERROR "exit status ${status}, standard output '${out}', standard error:\n${err}")
endif()
