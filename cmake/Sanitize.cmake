# SANITIZE=ON: everything is built with AddressSanitizer (LeakSanitizer with it) and
# UndefinedBehaviorSanitizer. The first report aborts the test program, so the test fails.
if(MSVC)
    message(FATAL_ERROR "SANITIZE needs GCC or Clang")
endif()
set(sanitizers -fsanitize=address,undefined)
add_compile_options(${sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
add_link_options(${sanitizers})
# Read by tests/CMakeLists.txt. use_after_return: a coroutine that outlives a caller's local it
# holds by reference reads a dead stack frame.
set(SANITIZER_ENVIRONMENT
    ASAN_OPTIONS=halt_on_error=1:detect_stack_use_after_return=1
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
)
