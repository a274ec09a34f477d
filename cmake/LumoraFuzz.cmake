# libFuzzer targets. The fuzz preset compiles everything with -fsanitize=fuzzer-no-link,address,undefined; each
# target adds libFuzzer's own main on top. The preset leaves out the `function` check: clang 14 cannot emit it
# together with the coverage instrumentation in coroutines ("Cannot represent a difference across sections"). Every target is also a ctest of the `fuzz` tier that runs it once over its
# seed corpus, so an input that once crashed it keeps being checked.

set(LUMORA_FUZZ_CORPORA ${PROJECT_SOURCE_DIR}/fuzz/corpus)
set(LUMORA_FUZZ_BIN ${CMAKE_BINARY_DIR}/bin)
set(LUMORA_FUZZ_ARTIFACTS ${CMAKE_BINARY_DIR}/artifacts)

add_custom_target(lumora_fuzz_targets)

# lumora_fuzz_target(<name> SOURCES <files...> LIBS <targets...>): the executable <name>_fuzz in build/fuzz/bin/,
# seeded from fuzz/corpus/<name>/.
function(lumora_fuzz_target name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    set(corpus ${LUMORA_FUZZ_CORPORA}/${name})
    if(NOT IS_DIRECTORY ${corpus})
        message(FATAL_ERROR "fuzz target ${name} has no seed corpus: add a few inputs to fuzz/corpus/${name}/")
    endif()
    set(target ${name}_fuzz)
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LUMORA_FUZZ_BIN})
    lumora_strict_warnings(${target})
    add_dependencies(lumora_fuzz_targets ${target})
    set_property(GLOBAL APPEND PROPERTY LUMORA_FUZZ_NAMES ${name})

    # -runs=0: every seed is run once and nothing is mutated.
    file(MAKE_DIRECTORY ${LUMORA_FUZZ_ARTIFACTS}/${name})
    add_test(NAME fuzz_${name}
             COMMAND ${target} -runs=0 -timeout=30 -artifact_prefix=${LUMORA_FUZZ_ARTIFACTS}/${name}/ ${corpus})
    set_tests_properties(fuzz_${name} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()

# Writes build/fuzz/fuzz-targets.txt, one target name a line, which ./dev fuzz runs when given no names.
function(lumora_fuzz_write_target_list)
    get_property(names GLOBAL PROPERTY LUMORA_FUZZ_NAMES)
    list(JOIN names "\n" lines)
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets.txt CONTENT "${lines}\n")
endfunction()
