# The installation layout: one flat product folder, as the build lays out
# bin/. The launcher finds its player runtime, the product configuration
# store, Assets/ and Required/ beside its own executable, and the demo
# registers the stand-in suite application from the same folder.
#   cmake --install build --prefix "<program files>/Velmor/Ombrex Dravia 9.0"
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(CMAKE_INSTALL_PREFIX "/opt/Velmor/Ombrex Dravia ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}"
        CACHE PATH "The product folder" FORCE)
endif()

set(dravia_installed_programs dravia-launcher dravia-suite-app dravia-caps dravia-reg dravia-account-service)
# Loaded at run time by path from the executable's folder, not linked.
set(dravia_installed_runtimes kinemplay velmor_caps dms)

set_target_properties(${dravia_installed_programs} ${dravia_installed_runtimes} PROPERTIES
    INSTALL_RPATH "$ORIGIN")
install(TARGETS ${dravia_installed_programs} RUNTIME DESTINATION .)
install(TARGETS ${dravia_installed_runtimes} LIBRARY DESTINATION .)

# Chrome images and compiled dictionaries, and the Welcome movies, as the
# build copied them beside the executables.
install(DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Assets ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Required
    DESTINATION .)
# The demo's upgrade loader, served by the account service.
install(DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Loader DESTINATION .)
