# The binding fuzzer (see BindingFuzzHost.cpp): the game's application object, launched on
# the driver bundle in fuzz/bindings. Long runs under the sanitizers: fuzz/bindings.sh.
add_executable(fuzz_bindings ${CMAKE_CURRENT_SOURCE_DIR}/BindingFuzzHost.cpp ${PROJECT_SOURCE_DIR}/app/AppDelegate.cpp)
target_link_libraries(fuzz_bindings PRIVATE kits_channel ext_armature)
target_compile_definitions(fuzz_bindings PRIVATE FUZZ_DRIVER_BUNDLE="${CMAKE_CURRENT_SOURCE_DIR}/bindings"
                                                 FUZZ_APP_RESOURCES="${PROJECT_SOURCE_DIR}/app/resources")
set(binding_fuzz_env "SDL_VIDEODRIVER=offscreen" "SDL_AUDIODRIVER=dummy" "LIBGL_ALWAYS_SOFTWARE=1")
# A crash planted in a bound function is found and reported with the seed and the call.
add_test(NAME binding_fuzz_finds_planted_crash COMMAND fuzz_bindings --trap --seed 7 --seconds 60)
set_tests_properties(binding_fuzz_finds_planted_crash PROPERTIES ENVIRONMENT "${binding_fuzz_env}" TIMEOUT 120
  PASS_REGULAR_EXPRESSION "binding fuzzer: crash[^\n]*seed 7, call #[0-9]+[)]: BindingFuzzTrap[.]poke[(]<[A-Za-z]+ destroyed>")
# Fixed seeds, replayed: a bounded number of calls, the same ones every run.
foreach(seed 1 2 3)
  add_test(NAME binding_fuzz_seed_${seed} COMMAND fuzz_bindings --seed ${seed} --calls 20000 --seconds 100)
  set_tests_properties(binding_fuzz_seed_${seed} PROPERTIES ENVIRONMENT "${binding_fuzz_env}" TIMEOUT 120)
endforeach()
