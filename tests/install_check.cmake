# Installs the build into a scratch prefix and checks that what a sysop needs is there.
# cmake -DBUILD=<build dir> -DPREFIX=<scratch prefix> -DMAN_PAGES=ON|OFF -P install_check.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(file bin/minutary bin/musysop bin/door-files bin/host-files share/minutary/sample-door/MINUTARY.CFG
             share/minutary/sample-door/TIME.PRF share/minutary/sample-door/TRIVIA.DAT
             share/minutary/sample-door/profiles.txt share/minutary/sample-door/trivia.txt
             share/minutary/sample-door/host.txt share/minutary/sample-door/WCWORK/NODE1/DOOR.SYS
             share/doc/minutary/README.md share/doc/minutary/host-drop-files.md
             share/doc/minutary/configuration.md share/doc/minutary/hosts/README.md
             share/doc/minutary/hosts/minutary-telnet.socket share/doc/minutary/hosts/minutary-telnet@.service
             share/doc/minutary/hosts/xinetd.minutary share/doc/minutary/hosts/door32-command-lines.txt)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
execute_process(COMMAND ${PREFIX}/bin/minutary --help RESULT_VARIABLE result OUTPUT_VARIABLE help)
if(NOT result EQUAL 0 OR NOT help MATCHES "--dropfile")
  message(FATAL_ERROR "the installed door does not run: ${result}")
endif()
# The installed tools make the binary files again from the installed text forms, as the README says.
foreach(step "door-files;profiles;profiles.txt;TIME.PRF" "door-files;trivia;trivia.txt;TRIVIA.DAT")
  list(GET step 0 tool)
  list(GET step 1 command)
  list(GET step 2 text)
  list(GET step 3 binary)
  set(sample ${PREFIX}/share/minutary/sample-door)
  execute_process(COMMAND ${PREFIX}/bin/${tool} ${command} ${sample}/${text} ${PREFIX}/${binary}
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${tool} ${command} ${text}: ${result} ${errors}")
  endif()
  file(SHA256 ${sample}/${binary} installed)
  file(SHA256 ${PREFIX}/${binary} remade)
  if(NOT installed STREQUAL remade)
    message(FATAL_ERROR "${binary} made again from the installed ${text} differs from the installed one")
  endif()
endforeach()
# Each program's man page, rendered by man itself: a page that man cannot format, or that formats
# with warnings, fails.
if(MAN_PAGES)
  find_program(MAN man)
  if(NOT MAN)
    message(FATAL_ERROR "man is needed to check the man pages (Debian package man-db)")
  endif()
  foreach(program minutary musysop door-files host-files)
    set(page ${PREFIX}/share/man/man1/${program}.1)
    if(NOT EXISTS ${page})
      message(FATAL_ERROR "no man page: share/man/man1/${program}.1")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 ${MAN} -l ${page}
                    RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE warnings)
    if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
      message(FATAL_ERROR "man -l ${program}.1: ${result} ${warnings}")
    endif()
    foreach(section NAME SYNOPSIS DESCRIPTION "SEE ALSO")
      if(NOT text MATCHES "\n${section}\n")
        message(FATAL_ERROR "man -l ${program}.1 shows no ${section} section:\n${text}")
      endif()
    endforeach()
    if(NOT text MATCHES "${program} - ")
      message(FATAL_ERROR "man -l ${program}.1 does not name ${program}:\n${text}")
    endif()
  endforeach()
endif()
file(REMOVE_RECURSE ${PREFIX})
