# Unity builds of our own targets. Reading JUCE's module headers is nearly all of the time one of
# our source files takes to compile (about seven seconds of eight), so each target compiles its
# sources in batches of up to sixteen, one compiler run a batch, and reads the headers once a
# batch. The sources stay files of their own; -DDORVA_UNITY_BUILD=OFF compiles them one by one.
option(DORVA_UNITY_BUILD "Compile each of our targets' sources in batches" ON)

# dorva_unity_build(target): the target's sources in batches. JUCE's module sources, where the
# target compiles them, are batched by module already and stay out.
function(dorva_unity_build target)
    if(NOT DORVA_UNITY_BUILD)
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    if(DORVA_JUCE_MODULE_SOURCES)
        set_source_files_properties(${DORVA_JUCE_MODULE_SOURCES} TARGET_DIRECTORY ${target}
            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
endfunction()
