# The installation layout: one flat product folder, as the build lays out
# bin/. The launcher finds its player runtime, the product configuration
# store, Assets/ and Required/ beside its own executable, and the demo
# registers the stand-in suite application from the same folder.
#
# Two modes, chosen when the build folder is configured:
# - By default the install prefix is the product folder itself, and nothing
#   is installed outside it:
#     cmake --install build --prefix "<program files>/Velmor/Ombrex Dravia 9.0"
# - With DRAVIA_PACKAGE=ON (the Debian package, see DraviaPackage.cmake) the
#   prefix is the root of the file system: the same product folder goes to
#   opt/Velmor/Ombrex Dravia 9.0 below it, and the commands, menu entry,
#   icons and manual pages go to usr/. Use a build folder of its own for it.
set(dravia_product_folder "Velmor/Ombrex Dravia ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
if(DRAVIA_PACKAGE)
    set(DRAVIA_PRODUCT_DESTINATION "opt/${dravia_product_folder}")
    set(dravia_default_prefix "/")
else()
    set(DRAVIA_PRODUCT_DESTINATION ".")
    set(dravia_default_prefix "/opt/${dravia_product_folder}")
endif()
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(CMAKE_INSTALL_PREFIX "${dravia_default_prefix}"
        CACHE PATH "The product folder, or with DRAVIA_PACKAGE the root the package is laid out in" FORCE)
endif()

set(dravia_installed_programs dravia-launcher dravia-suite-app dravia-caps dravia-reg dravia-account-service
    confluo zstring)
# Loaded at run time by path from the executable's folder, not linked.
set(dravia_installed_runtimes kinemplay velmor_caps dms)

set_target_properties(${dravia_installed_programs} ${dravia_installed_runtimes} PROPERTIES
    INSTALL_RPATH "$ORIGIN")
install(TARGETS ${dravia_installed_programs} RUNTIME DESTINATION "${DRAVIA_PRODUCT_DESTINATION}")
install(TARGETS ${dravia_installed_runtimes} LIBRARY DESTINATION "${DRAVIA_PRODUCT_DESTINATION}")

# Chrome images and compiled dictionaries, and the Welcome movies, as the
# build copied them beside the executables.
install(DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Assets ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Required
    DESTINATION "${DRAVIA_PRODUCT_DESTINATION}")
# The demo's upgrade loader, served by the account service.
install(DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Loader DESTINATION "${DRAVIA_PRODUCT_DESTINATION}")
