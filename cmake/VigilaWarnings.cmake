# Warnings are errors in our own sources only. JUCE's headers and its copy of the VST3 SDK are
# included as system headers there, so a warning inside them never stops our build.
set (vigila_warning_flags
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wnon-virtual-dtor
    -Woverloaded-virtual -Wzero-as-null-pointer-constant -Wcast-align -Wunused -Werror)

# Identical arithmetic on every machine: no fused multiply-adds, baseline instruction set.
set (vigila_fp_flags -ffp-contract=off)

function (vigila_strict_warnings)
    set_source_files_properties (${ARGN} PROPERTIES COMPILE_OPTIONS
        "-isystem;${JUCE_MODULES_DIR};-isystem;${VIGILA_VST3_SDK_DIR};${vigila_warning_flags};${vigila_fp_flags}")
endfunction()

# For whole targets of our own (tests, benchmarks, helper programs).
function (vigila_strict_target target)
    target_compile_options (${target} PRIVATE ${vigila_warning_flags} ${vigila_fp_flags})
endfunction()
