# Installs the build into PREFIX and checks what lands there: both programs, the user's
# guide where the program looks for it (GUIDE, relative to BINDIR), the desktop entry, the
# icon as SVG and in each PNG size (ICON_SIZES, separated by commas), kelvara-cli's bash
# completion and, when the build made it (MAN_PAGE true), its manual page under MANDIR.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DBINDIR=bin -DDATADIR=share -DMANDIR=share/man
#         -DMAN_PAGE=1 -DGUIDE=... -DICON_SIZES=16,32 -P CheckInstall.cmake

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install ${BUILD_DIR} --prefix ${PREFIX} failed: ${status}")
endif()

set(problems)
function(problem text)
    list(APPEND problems "${text}")
    set(problems ${problems} PARENT_SCOPE)
endfunction()
function(expect_file path)
    if(NOT EXISTS ${path} OR IS_DIRECTORY ${path})
        problem("missing: ${path}")
    endif()
    set(problems ${problems} PARENT_SCOPE)
endfunction()

# The programs.
set(bin ${PREFIX}/${BINDIR})
expect_file(${bin}/kelvara)
execute_process(COMMAND ${bin}/kelvara-cli --version OUTPUT_VARIABLE version RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT version MATCHES "^kelvara-cli ")
    problem("the installed kelvara-cli does not run: ${status} ${version}")
endif()

# The guide, at the path the program takes from its own folder, with its pictures.
get_filename_component(guide ${bin}/${GUIDE} ABSOLUTE)
expect_file(${guide})
if(EXISTS ${guide})
    file(STRINGS ${guide} pictures REGEX "src=\"[^\"]+\"")
    foreach(line IN LISTS pictures)
        string(REGEX MATCHALL "src=\"[^\"]+\"" sources "${line}")
        foreach(source IN LISTS sources)
            string(REGEX REPLACE "^src=\"(.*)\"$" "\\1" picture "${source}")
            get_filename_component(folder ${guide} DIRECTORY)
            expect_file(${folder}/${picture})
        endforeach()
    endforeach()
endif()
if(EXISTS ${bin}/kelvara)
    string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" pattern "${GUIDE}")
    file(STRINGS ${bin}/kelvara held LIMIT_COUNT 1 REGEX "${pattern}")
    if(NOT held)
        problem("the installed kelvara does not look for its guide at ${GUIDE}")
    endif()
endif()

# The desktop entry.
set(entry ${PREFIX}/${DATADIR}/applications/kelvara.desktop)
expect_file(${entry})
if(EXISTS ${entry})
    file(STRINGS ${entry} exec REGEX "^Exec=")
    file(STRINGS ${entry} icon REGEX "^Icon=")
    if(NOT exec STREQUAL "Exec=kelvara" OR NOT icon STREQUAL "Icon=kelvara")
        problem("the desktop entry does not start kelvara with its icon: ${exec} ${icon}")
    endif()
    find_program(VALIDATE desktop-file-validate)
    if(VALIDATE)
        execute_process(COMMAND ${VALIDATE} ${entry} RESULT_VARIABLE status
                        OUTPUT_VARIABLE said ERROR_VARIABLE said)
        if(NOT status EQUAL 0)
            problem("desktop-file-validate: ${said}")
        endif()
    else()
        message(STATUS "desktop-file-validate not found: the entry is not validated")
    endif()
endif()

# The icon: scalable, and each PNG size a PNG picture of that size.
set(icons ${PREFIX}/${DATADIR}/icons/hicolor)
expect_file(${icons}/scalable/apps/kelvara.svg)
string(REPLACE "," ";" sizes "${ICON_SIZES}")
foreach(size IN LISTS sizes)
    set(png ${icons}/${size}x${size}/apps/kelvara.png)
    expect_file(${png})
    if(EXISTS ${png})
        file(READ ${png} head LIMIT 24 HEX)
        string(SUBSTRING "${head}" 0 16 signature)
        string(SUBSTRING "${head}" 32 8 width)
        string(SUBSTRING "${head}" 40 8 height)
        math(EXPR width "0x${width}")
        math(EXPR height "0x${height}")
        if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size
           OR NOT height EQUAL size)
            problem("${png} is not a PNG of ${size}x${size}: ${signature} ${width}x${height}")
        endif()
    endif()
endforeach()

# kelvara-cli's manual page renders without a warning, and its bash completion loads and
# registers itself.
if(MAN_PAGE)
    set(page ${PREFIX}/${MANDIR}/man1/kelvara-cli.1)
    expect_file(${page})
    find_program(MAN man)
    if(EXISTS ${page} AND MAN)
        execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80
                                ${MAN} --warnings -P cat -l ${page}
                        RESULT_VARIABLE status OUTPUT_VARIABLE shown ERROR_VARIABLE warnings)
        if(NOT status EQUAL 0 OR NOT warnings STREQUAL "" OR NOT shown MATCHES "kelvara-cli copy")
            problem("the manual page does not render: ${status} ${warnings}")
        endif()
    endif()
endif()
set(completion ${PREFIX}/${DATADIR}/bash-completion/completions/kelvara-cli)
expect_file(${completion})
find_program(BASH bash)
if(EXISTS ${completion} AND BASH)
    execute_process(COMMAND ${BASH} --norc --noprofile -c
                            "source \"$0\" && complete -p kelvara-cli" ${completion}
                    RESULT_VARIABLE status OUTPUT_VARIABLE registered ERROR_VARIABLE said)
    if(NOT status EQUAL 0 OR NOT registered MATCHES "-F _kelvara_cli kelvara-cli")
        problem("the bash completion does not load: ${status} ${said}")
    endif()
endif()

if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "The installation in ${PREFIX} is not complete:\n  ${text}")
endif()
message(STATUS "Installed into ${PREFIX}: programs, guide, desktop entry, icons, manual page "
               "and completion in place")
