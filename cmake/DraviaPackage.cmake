# The Debian package, made by CPack's DEB generator from a build folder of
# its own configured with DRAVIA_PACKAGE=ON (the two layouts are described in
# DraviaInstall.cmake):
#   cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRAVIA_PACKAGE=ON
#   cmake --build build-deb --target package
# which writes build-deb/ombrex-dravia_<version>-<release>_<architecture>.deb.
# Besides the product folder in /opt the package carries the commands in
# /usr/bin (links into the product folder), their manual pages, the menu
# entry, icons, AppStream data and screenshots, and the Debian documents.
# The top CMakeLists.txt includes this file only with DRAVIA_PACKAGE.

set(dravia_package_name ombrex-dravia)
set(dravia_package_release 1)
set(dravia_app_id example.velmor.OmbrexDravia)
set(dravia_packaging_dir ${PROJECT_SOURCE_DIR}/packaging)

# The commands put on the PATH, with the summary line of their manual pages.
# Each page is written by help2man from the program's --help and --version.
set(dravia_commands dravia-launcher dravia-reg dravia-caps confluo zstring)
set(dravia_summary_dravia-launcher "start the Ombrex Dravia Editor or Organizer, or show the Welcome Screen")
set(dravia_summary_dravia-reg "read and change the Ombrex Dravia settings registry")
set(dravia_summary_dravia-caps "register and inspect the applications of the product configuration store")
set(dravia_summary_confluo "send, receive and inspect the messages of the Ombrex Dravia applications")
set(dravia_summary_zstring "compile, print and query ZString dictionaries")

find_program(HELP2MAN_EXECUTABLE help2man)
find_program(GZIP_EXECUTABLE gzip)
if(NOT (HELP2MAN_EXECUTABLE AND GZIP_EXECUTABLE))
    message(FATAL_ERROR "DRAVIA_PACKAGE needs help2man and gzip for the manual pages")
endif()

set(dravia_man_pages)
set(man_dir ${CMAKE_BINARY_DIR}/man/man1)
file(MAKE_DIRECTORY ${man_dir})
foreach(command IN LISTS dravia_commands)
    # Each page points to the other commands.
    set(others ${dravia_commands})
    list(REMOVE_ITEM others ${command})
    list(JOIN others " (1),\n.BR " see_also)
    set(see_also_file ${CMAKE_BINARY_DIR}/man/${command}.h2m)
    file(CONFIGURE OUTPUT ${see_also_file} CONTENT "[SEE ALSO]\n.BR ${see_also} (1)\n")

    set(page ${man_dir}/${command}.1)
    add_custom_command(OUTPUT ${page}.gz
        COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8
            ${HELP2MAN_EXECUTABLE} --no-info --section=1 "--name=${dravia_summary_${command}}"
            --include=${dravia_packaging_dir}/man/common.h2m --include=${see_also_file}
            --output=${page} $<TARGET_FILE:${command}>
        # No name or time stamp in the archive, so equal pages make equal files.
        COMMAND ${GZIP_EXECUTABLE} --best --no-name --force ${page}
        DEPENDS ${command} ${dravia_packaging_dir}/man/common.h2m ${see_also_file}
        COMMENT "Writing the manual page of ${command}"
        VERBATIM)
    list(APPEND dravia_man_pages ${page}.gz)
endforeach()
add_custom_target(dravia_man_pages ALL DEPENDS ${dravia_man_pages})

# The versions written in the data files must be the one being packaged.
set(dravia_metainfo ${dravia_packaging_dir}/${dravia_app_id}.metainfo.xml)
set(dravia_changelog ${dravia_packaging_dir}/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dravia_metainfo} ${dravia_changelog})
file(READ ${dravia_metainfo} metainfo_text)
string(REGEX MATCH "<release version=\"([^\"]*)\"" release_match "${metainfo_text}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "The newest release in ${dravia_metainfo} is '${CMAKE_MATCH_1}', not ${PROJECT_VERSION}")
endif()
file(STRINGS ${dravia_changelog} changelog_top LIMIT_COUNT 1)
set(package_version "${PROJECT_VERSION}-${dravia_package_release}")
string(FIND "${changelog_top}" "${dravia_package_name} (${package_version}) " changelog_at)
if(NOT changelog_at EQUAL 0)
    message(FATAL_ERROR "The newest entry of ${dravia_changelog} is not ${dravia_package_name} (${package_version})")
endif()

set(changelog_gz ${CMAKE_BINARY_DIR}/package/changelog.Debian.gz)
add_custom_command(OUTPUT ${changelog_gz}
    COMMAND ${CMAKE_COMMAND} -E copy ${dravia_changelog} ${CMAKE_BINARY_DIR}/package/changelog.Debian
    COMMAND ${GZIP_EXECUTABLE} --best --no-name --force ${CMAKE_BINARY_DIR}/package/changelog.Debian
    DEPENDS ${dravia_changelog}
    VERBATIM)
add_custom_target(dravia_package_changelog ALL DEPENDS ${changelog_gz})

# The commands on the PATH are links to the programs in the product folder,
# which the package puts at this absolute place (links between top-level
# folders are absolute). The launcher and the tools find their libraries and
# assets from their real location, so they work started through the links.
set(dravia_command_links)
foreach(command IN LISTS dravia_commands)
    set(link ${CMAKE_BINARY_DIR}/package/bin/${command})
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/package/bin)
    file(CREATE_LINK "/${DRAVIA_PRODUCT_DESTINATION}/${command}" ${link} SYMBOLIC)
    list(APPEND dravia_command_links ${link})
endforeach()

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(FILES ${dravia_command_links} DESTINATION usr/bin)
install(FILES ${dravia_man_pages} DESTINATION usr/share/man/man1)
install(FILES ${dravia_packaging_dir}/${dravia_app_id}.desktop DESTINATION usr/share/applications)
install(DIRECTORY ${dravia_packaging_dir}/icons/hicolor DESTINATION usr/share/icons)
install(FILES ${dravia_metainfo} DESTINATION usr/share/metainfo)
install(DIRECTORY ${dravia_packaging_dir}/screenshots/ DESTINATION usr/share/${dravia_package_name}/screenshots)
install(FILES ${dravia_packaging_dir}/debian/copyright ${changelog_gz}
    DESTINATION usr/share/doc/${dravia_package_name})
install(FILES ${dravia_packaging_dir}/debian/lintian-overrides
    DESTINATION usr/share/lintian/overrides RENAME ${dravia_package_name})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${dravia_package_name})
set(CPACK_PACKAGE_VENDOR Velmor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Velmor Packaging <packaging@velmor.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://www.velmor.example/ombrex-dravia)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Welcome Screen launcher of the Ombrex Dravia photo suite")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[
Ombrex Dravia is a photo suite with an Editor for retouching pictures and an
Organizer for keeping a photo collection in order. This package holds its
launcher: started with photos, it hands them to the Editor or the Organizer;
started alone, it starts the application the user chose to start up with or
shows the Welcome Screen, from which the Editor, the Organizer and their
Create and Share tasks are one click away.

It also holds the suite's command-line tools: dravia-reg for the settings
registry, dravia-caps for the product configuration store, confluo for the
messages the applications exchange and zstring for the localization
dictionaries.
]])
set(CPACK_DEBIAN_PACKAGE_RELEASE ${dravia_package_release})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The architecture is left to CPack, which asks dpkg --print-architecture.
# Linked libraries are found by dpkg-shlibdeps; the QML modules the movies
# import, Qt's Wayland platform plugin and the opener of web addresses are
# loaded at run time, so named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qml6-module-qtquick, qml6-module-qtqml-workerscript, qml6-module-qtqml-xmllistmodel, qt6-wayland, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${dravia_packaging_dir}/debian/postinst ${dravia_packaging_dir}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Install destinations are relative to the root, so the product folder lands
# in /opt and the rest in /usr.
set(CPACK_PACKAGING_INSTALL_PREFIX "/")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_STRIP_FILES ON)
include(CPack)
