# Installation: the shared and static libraries, lorvex.h, the command and its man page, the
# Python module, lorvex.pc and the CMake package (find_package(Lorvex) -> Lorvex::lorvex).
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

# The Python module, with its path from the installed module to the installed library.
file(RELATIVE_PATH LORVEX_PYTHON_LIBRARY_DIR /prefix/${LORVEX_INSTALL_PYTHONDIR}
     /prefix/${LORVEX_LIBRARY_PLACE})
configure_file(${PROJECT_SOURCE_DIR}/python/lorvex.py ${PROJECT_BINARY_DIR}/python-install/lorvex.py
               @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/python-install/lorvex.py DESTINATION ${LORVEX_INSTALL_PYTHONDIR})
