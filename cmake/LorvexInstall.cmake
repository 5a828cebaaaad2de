# Installation: the shared and static libraries, lorvex.h, the command and its man page, the
# Python package, lorvex.pc and the CMake package (find_package(Lorvex) -> Lorvex::lorvex).
include(CMakePackageConfigHelpers)

set(LORVEX_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Lorvex CACHE STRING
    "Where the CMake package files are installed, relative to the prefix")

# Installed headers are found under include/ only; the build keeps its src/ paths.
target_include_directories(lorvex INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_include_directories(lorvex_static INTERFACE
                           $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
set_target_properties(lorvex_static PROPERTIES EXPORT_NAME lorvex_static)

install(TARGETS lorvex lorvex_static EXPORT LorvexTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_COMPONENT Development
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS lorvex_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/lorvex.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/doc/lorvex.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lorvex)

install(EXPORT LorvexTargets NAMESPACE Lorvex:: DESTINATION ${LORVEX_INSTALL_CMAKEDIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/LorvexConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/LorvexConfig.cmake
                              INSTALL_DESTINATION ${LORVEX_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/LorvexConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/LorvexConfig.cmake ${PROJECT_BINARY_DIR}/LorvexConfigVersion.cmake
        DESTINATION ${LORVEX_INSTALL_CMAKEDIR})

# lorvex.pc finds its prefix from its own place, so an installed tree can be moved.
file(RELATIVE_PATH LORVEX_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" LORVEX_PC_TO_PREFIX "${LORVEX_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/lorvex.pc.in ${PROJECT_BINARY_DIR}/lorvex.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/lorvex.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The Python package, in the interpreter's own place for the prefix (Debian's dist-packages for
# /usr), chosen when installing since --prefix may differ from the configured prefix; its path
# to the installed library is written into it.
set(LORVEX_INSTALL_PYTHONDIR "" CACHE STRING
    "Where the Python package is installed, relative to the prefix (empty: where the interpreter takes packages)")
# The old default, on no interpreter's path, left in the caches of older build trees.
if(LORVEX_INSTALL_PYTHONDIR STREQUAL "${CMAKE_INSTALL_LIBDIR}/python3/site-packages")
  set_property(CACHE LORVEX_INSTALL_PYTHONDIR PROPERTY VALUE "")
endif()
find_package(Python3 COMPONENTS Interpreter)
set(LORVEX_PYTHON_FILES_QUOTED "")
foreach(file ${LORVEX_PYTHON_FILES})
  string(APPEND LORVEX_PYTHON_FILES_QUOTED " \"${file}\"")
endforeach()
if(Python3_Interpreter_FOUND OR LORVEX_INSTALL_PYTHONDIR)
  install(CODE "
    set(pythondir \"${LORVEX_INSTALL_PYTHONDIR}\")
    if(pythondir STREQUAL \"\")
      execute_process(COMMAND \"${Python3_EXECUTABLE}\" \"${PROJECT_SOURCE_DIR}/cmake/python_purelib.py\"
                              \"\${CMAKE_INSTALL_PREFIX}\"
                      OUTPUT_VARIABLE pythondir OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    endif()
    # --prefix may be relative to where cmake --install runs.
    get_filename_component(prefix \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
    set(packagedir \"\${prefix}/\${pythondir}/lorvex\")
    file(RELATIVE_PATH LORVEX_PYTHON_LIBRARY_DIR \"\${packagedir}\"
         \"\${prefix}/${LORVEX_LIBRARY_PLACE}\")
    configure_file(\"${PROJECT_SOURCE_DIR}/python/lorvex/_native.py\"
                   \"${PROJECT_BINARY_DIR}/python-install/lorvex/_native.py\" @ONLY)
    file(INSTALL \"${PROJECT_BINARY_DIR}/python-install/lorvex/_native.py\" ${LORVEX_PYTHON_FILES_QUOTED}
         DESTINATION \"\${packagedir}\")
  ")
else()
  message(STATUS "No Python interpreter: the Python package is not installed")
endif()
