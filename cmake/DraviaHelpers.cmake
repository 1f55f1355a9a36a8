# Stamps the product version into an executable, the way a version resource
# would: the platform layer reads it back through a weak symbol, so a binary
# that is not stamped reads as version 0.0.0.0.
function(dravia_stamp_version target)
    set(_stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_stamp.cpp)
    string(REPLACE "." ";" _parts "${DRAVIA_PRODUCT_VERSION}")
    list(GET _parts 0 DRAVIA_V_MAJOR)
    list(GET _parts 1 DRAVIA_V_MINOR)
    list(GET _parts 2 DRAVIA_V_BUILD)
    list(GET _parts 3 DRAVIA_V_REVISION)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/version_stamp.cpp.in ${_stamp} @ONLY)
    target_sources(${target} PRIVATE ${_stamp})
endfunction()

# Registers a Qt Test program with ctest. Every test runs offscreen in a
# private machine root that the test program creates and removes itself.
function(dravia_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBRARIES})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        TIMEOUT 300)
endfunction()
