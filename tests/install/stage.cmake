# Installs the build the three ways a user installs it, into a scratch folder:
#   staged/    `cmake --install --prefix /usr` with DESTDIR=staged (as a distribution stages it)
#   prefix/    `cmake --install --prefix prefix` (an install of one's own, used where it lands)
#   package/   the two .deb files that `cpack -G DEB` makes, the instrument's (dorva.deb) and the
#              Python package's (python3-dorva.deb), and unpacked/ and unpacked-python/ their
#              files after `dpkg-deb -x`
# Run as `cmake -DBUILD=... -DCONFIG=... -DSCRATCH=... -DCPACK=... -P stage.cmake`.

file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}/package")

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${ARGN}\nfailed (${status}):\n${out}")
    endif()
endfunction()

run("${CMAKE_COMMAND}" -E env "DESTDIR=${SCRATCH}/staged"
    "${CMAKE_COMMAND}" --install "${BUILD}" --config "${CONFIG}" --prefix /usr)
run("${CMAKE_COMMAND}" --install "${BUILD}" --config "${CONFIG}" --prefix "${SCRATCH}/prefix")

run("${CPACK}" -G DEB --config "${BUILD}/CPackConfig.cmake" -C "${CONFIG}" -B "${SCRATCH}/package")
file(REMOVE_RECURSE "${SCRATCH}/package/_CPack_Packages")
file(GLOB packages "${SCRATCH}/package/*.deb")
list(LENGTH packages count)
if(NOT count EQUAL 2)
    message(FATAL_ERROR "cpack made ${count} packages, not two: ${packages}")
endif()
foreach(name_file_folder "dorva-demo;dorva;unpacked" "python3-dorva;python3-dorva;unpacked-python")
    list(GET name_file_folder 0 name)
    list(GET name_file_folder 1 file)
    list(GET name_file_folder 2 folder)
    file(GLOB made "${SCRATCH}/package/${name}_*.deb")
    if(NOT made)
        message(FATAL_ERROR "cpack made no package ${name}: ${packages}")
    endif()
    file(RENAME "${made}" "${SCRATCH}/package/${file}.deb")
    run(dpkg-deb -x "${SCRATCH}/package/${file}.deb" "${SCRATCH}/${folder}")
endforeach()
