# SPDX-License-Identifier: GPL-3.0-or-later
# Pictures are drawn as SVG and rendered to PNG at build time, so that the SVG stays the only
# source and nothing needs SVG support at run time.
#   ostrel_render_svg(svg png width height)   both as full paths; png becomes a build output

find_program(OSTREL_RSVG_CONVERT rsvg-convert)
if(NOT OSTREL_RSVG_CONVERT)
  message(FATAL_ERROR
    "rsvg-convert, which renders the pictures and icons, was not found: install Debian's "
    "librsvg2-bin (the scripts in scripts/ do this).")
endif()

function(ostrel_render_svg svg png width height)
  get_filename_component(png_dir ${png} DIRECTORY)
  get_filename_component(png_name ${png} NAME)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${png_dir}
    COMMAND ${OSTREL_RSVG_CONVERT} --width=${width} --height=${height} --format=png
            --output=${png} ${svg}
    DEPENDS ${svg}
    COMMENT "Rendering ${png_name} at ${width} x ${height}"
    VERBATIM)
endfunction()
