# tv_show_program(NAME [MAIN] SOURCES ... [LIBRARIES ...])
# A program that runs the show's code: the show itself, each tool, the tests' programs. Its
# own libraries come first, then the host, then the backend that the host calls into, so
# that a static link finds every symbol; MAIN adds the platform's entry point, which calls
# DemoMain.
function(tv_show_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "MAIN" "" "SOURCES;LIBRARIES")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} demo_host platform_backend)
  if(arg_MAIN)
    target_link_libraries(${name} PRIVATE platform_main)
  endif()
endfunction()
