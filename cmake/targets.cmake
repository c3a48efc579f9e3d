# SPDX-License-Identifier: GPL-3.0-or-later
# Targets of the project's own code: every one is built as C++20 with the warning set (errors
# with OSTREL_WERROR), and runs Qt's moc only when it says MOC. Third-party code is left alone.
#   ostrel_add_library(name [MOC] sources...)     a static library
#   ostrel_add_executable(name [MOC] sources...)  a program

# The warning set alone, for a target made otherwise.
function(ostrel_set_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE
      -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow)
    if(OSTREL_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
endfunction()

function(ostrel_target_settings target scope moc)
  target_compile_features(${target} ${scope} cxx_std_20)
  ostrel_set_warnings(${target})
  if(moc)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  else()
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  endif()
endfunction()

function(ostrel_add_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "MOC" "" "")
  add_library(${name} STATIC ${arg_UNPARSED_ARGUMENTS})
  ostrel_target_settings(${name} PUBLIC "${arg_MOC}")
endfunction()

function(ostrel_add_executable name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "MOC" "" "")
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  ostrel_target_settings(${name} PRIVATE "${arg_MOC}")
endfunction()
