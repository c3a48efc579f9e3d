# SPDX-License-Identifier: GPL-3.0-or-later
# The header-only libraries from Debian (nlohmann-json, CLI11) in a cross build. The compiler for
# the target system must never see the build machine's /usr/include, so their headers are copied
# into the build tree and offered under the targets and package names their own CMake packages
# give: find_package() and target_link_libraries() read the same in every build.
if(NOT CMAKE_CROSSCOMPILING)
  return()
endif()

# Offers the headers of /usr/include/folder as package (with the version file of its CMake
# package in package_dir) and target.
function(ostrel_header_library package target folder package_dir)
  if(NOT EXISTS /usr/include/${folder} OR TARGET ${target})
    return()
  endif()
  set(dir ${CMAKE_BINARY_DIR}/header-libraries/${package})
  file(COPY /usr/include/${folder} DESTINATION ${dir}/include)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${dir}/include)
  # The version file only compares versions; the package file finds the target made here.
  file(COPY ${package_dir}/${package}ConfigVersion.cmake DESTINATION ${dir}/cmake)
  file(WRITE ${dir}/cmake/${package}Config.cmake
       "# Made by cmake/header_libraries.cmake, which defines ${target}.\n")
  set(${package}_DIR ${dir}/cmake CACHE PATH "The ${package} package of the cross build" FORCE)
endfunction()

ostrel_header_library(nlohmann_json nlohmann_json::nlohmann_json nlohmann
                      /usr/share/cmake/nlohmann_json)
ostrel_header_library(CLI11 CLI11::CLI11 CLI /usr/share/cmake/CLI11)
