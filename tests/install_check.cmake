# Installs the build into a scratch prefix and checks that what a sysop needs is there.
# cmake -DBUILD=<build dir> -DPREFIX=<scratch prefix> -P install_check.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(file bin/minutary bin/musysop bin/door-files bin/host-files share/minutary/sample-door/MINUTARY.CFG
             share/minutary/sample-door/TIME.PRF share/minutary/sample-door/WCWORK/NODE1/DOOR.SYS
             share/doc/minutary/README.md share/doc/minutary/host-drop-files.md
             share/doc/minutary/configuration.md)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
execute_process(COMMAND ${PREFIX}/bin/minutary --help RESULT_VARIABLE result OUTPUT_VARIABLE help)
if(NOT result EQUAL 0 OR NOT help MATCHES "--dropfile")
  message(FATAL_ERROR "the installed door does not run: ${result}")
endif()
file(REMOVE_RECURSE ${PREFIX})
