# Sanitizer builds. DORVA_SANITIZE instruments the whole build, JUCE included, so that a fault
# is seen wherever it happens (only the AddressSanitizer build leaves out JUCE's drawing and GUI
# modules, which its checks never run); DORVA_FUZZ adds the libFuzzer targets for the saved
# state and the MIDI file reading. A sanitizer build is quick to build: our code at -O1, fast
# enough for the sanitized tests, and JUCE's module sources, most of the build, unoptimised
# (DORVA_JUCE_MODULE_OPTIONS, for the targets that compile them).
#   -DDORVA_SANITIZE=address,undefined   AddressSanitizer and UndefinedBehaviorSanitizer
#   -DDORVA_SANITIZE=thread              ThreadSanitizer
# Each is meant for a build folder of its own, configured with clang.

set(DORVA_SANITIZE "" CACHE STRING "Sanitizers for the whole build: empty, address,undefined or thread")
set_property(CACHE DORVA_SANITIZE PROPERTY STRINGS "" "address,undefined" "thread")
option(DORVA_FUZZ "Build the libFuzzer targets for the saved state and the MIDI file reading (clang only, in a DORVA_SANITIZE build)" OFF)

set(dorva_known_sanitizers "address,undefined" "thread")

if(DORVA_SANITIZE)
    if(NOT DORVA_SANITIZE IN_LIST dorva_known_sanitizers)
        message(FATAL_ERROR "DORVA_SANITIZE must be empty, address,undefined or thread (not ${DORVA_SANITIZE})")
    endif()

    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "DORVA_SANITIZE needs clang: -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
    endif()

    # Line tables only: file and line in the reports without the cost of full debug info.
    add_compile_options(-fsanitize=${DORVA_SANITIZE} -fno-omit-frame-pointer -gline-tables-only -O1)
    add_link_options(-fsanitize=${DORVA_SANITIZE})
    set(DORVA_JUCE_MODULE_OPTIONS -O0)
    # The AddressSanitizer build's checks (the saved state, hostile inputs, the fuzzers) never
    # open an editor: JUCE's drawing and GUI modules, a third of its build, are not instrumented
    # there. The ThreadSanitizer build paints the editor under load and instruments them.
    if(DORVA_SANITIZE MATCHES "address")
        set(DORVA_JUCE_GUI_MODULE_OPTIONS -fno-sanitize=all)
    endif()

    if(DORVA_SANITIZE MATCHES "undefined")
        # Besides the checks of "undefined": a double that is not a number, or too large,
        # converted to an integer (an index or a count made from a computed value).
        add_compile_options(-fsanitize=float-cast-overflow)
        add_link_options(-fsanitize=float-cast-overflow)
        # Undefined behaviour stops the program instead of printing and going on.
        add_compile_options(-fno-sanitize-recover=all)
        add_link_options(-fno-sanitize-recover=all)
    endif()
endif()

if(DORVA_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(WARNING "DORVA_FUZZ needs clang: no fuzz target in this build")
endif()

# Once JUCE is added: the optimisation of a sanitizer build is its own, not JUCE's -O3 for Release.
function(dorva_sanitize_optimisation)
    if(DORVA_SANITIZE)
        set_property(TARGET juce_recommended_config_flags PROPERTY INTERFACE_COMPILE_OPTIONS "")
    endif()
endfunction()
