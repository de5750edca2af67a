# The binding fuzzer (see BindingFuzzHost.cpp): the game's application object, launched on
# the driver bundle in fuzz/bindings. Long runs under the sanitizers: fuzz/bindings.sh.
add_executable(fuzz_bindings ${CMAKE_CURRENT_SOURCE_DIR}/BindingFuzzHost.cpp ${PROJECT_SOURCE_DIR}/app/AppDelegate.cpp
                             ${PROJECT_SOURCE_DIR}/app/ScriptErrorScene.cpp)
target_link_libraries(fuzz_bindings PRIVATE kits_publisher ext_lua scratch_folder)
target_compile_definitions(fuzz_bindings PRIVATE FUZZ_DRIVER_BUNDLE="${CMAKE_CURRENT_SOURCE_DIR}/bindings"
                                                 FUZZ_APP_RESOURCES="${PROJECT_SOURCE_DIR}/app/resources")
set(binding_fuzz_env "SDL_VIDEODRIVER=offscreen" "SDL_AUDIODRIVER=dummy" "LIBGL_ALWAYS_SOFTWARE=1")
# A crash planted in a bound function is found and reported with the seed and the call.
# The engine's log (standard output) is dropped; reports go to standard error. The shell
# outlives the crash, so the test is judged by the report alone, and by the run's scratch
# folder being gone after the crash.
add_test(NAME binding_fuzz_finds_planted_crash
         COMMAND bash ${FUZZ_LEAVES_NOTHING}
                 sh -c "\"$1\" --trap --seed 3 --seconds 100 >/dev/null; echo \"exit status $?\"" sh
                 $<TARGET_FILE:fuzz_bindings>)
engine_time_limit(limit 150)
set_tests_properties(binding_fuzz_finds_planted_crash PROPERTIES ENVIRONMENT "${binding_fuzz_env}" TIMEOUT ${limit}
  PASS_REGULAR_EXPRESSION "binding fuzzer: crash[^\n]*seed 3, call #[0-9]+[)]: BindingFuzzTrap[.]poke[(][^\n]*destroyed>")
# The functions the fuzzer passes are handlers that let go: a bound function that runs one
# with a node in a tree sees the node taken out, and its trap aborts.
add_test(NAME binding_fuzz_handlers_let_go
         COMMAND bash ${FUZZ_LEAVES_NOTHING}
                 sh -c "\"$1\" --trap --seed 3 --seconds 100 >/dev/null; echo \"exit status $?\"" sh
                 $<TARGET_FILE:fuzz_bindings>)
engine_time_limit(limit 150)
set_tests_properties(binding_fuzz_handlers_let_go PROPERTIES
  ENVIRONMENT "${binding_fuzz_env};BINDING_FUZZ_CLASSES=BindingFuzzLetGoTrap" TIMEOUT ${limit}
  PASS_REGULAR_EXPRESSION
    "BindingFuzzLetGoTrap[.]handOver: the handler took the node out of its parent\n+binding fuzzer: crash [(]abort[)] [(]seed 3, call #[0-9]+[)]")
# Fixed seeds, replayed: a bounded number of calls, the same ones every run, leaving nothing.
foreach(seed 1 2 3)
  add_test(NAME binding_fuzz_seed_${seed}
           COMMAND bash ${FUZZ_LEAVES_NOTHING} sh -c "exec \"$1\" --seed ${seed} --calls 8000 --seconds 100 >/dev/null"
                   sh $<TARGET_FILE:fuzz_bindings>)
  engine_time_limit(limit 120)
  set_tests_properties(binding_fuzz_seed_${seed} PROPERTIES ENVIRONMENT "${binding_fuzz_env}" TIMEOUT ${limit})
endforeach()
# The run's log is shown as text: binary bytes a script logged do not hide the crash report after them.
add_test(NAME fuzz_log_shows_reports_after_binary_bytes
         COMMAND sh -c "printf 'Engine: \\000\\377\\nbinding fuzzer: crash (seed 9)\\n' >\"$1\" && \"$2\" \"$1\"" sh
                 ${CMAKE_CURRENT_BINARY_DIR}/binary_bytes.log ${CMAKE_CURRENT_SOURCE_DIR}/show_log.sh)
set_tests_properties(fuzz_log_shows_reports_after_binary_bytes PROPERTIES PASS_REGULAR_EXPRESSION "binding fuzzer: crash [(]seed 9[)]")
