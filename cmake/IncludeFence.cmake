# Run as a build step for each layer (cmake -P): fails when a source of the
# layer includes a file by a path that climbs out of its folder
# ("../forms/gamewindow.h"), which would pass the include roots by.
#   -DLAYER=<folder> -DLAYER_DIR=<its path> -DSOURCES_FILE=<file listing the
#   layer's sources, generated ones left out> -DSTAMP=<file>
file(STRINGS "${SOURCES_FILE}" sources)
set(climbs "")
foreach(source IN LISTS sources)
    get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${LAYER_DIR}")
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        string(APPEND climbs "\n  ${source}: ${line}")
    endforeach()
endforeach()
if(climbs)
    message(FATAL_ERROR "An include climbs out of src/${LAYER}; name the file by its "
                        "folder (\"core/logging.h\"), which the layer may see only when it is below:${climbs}")
endif()
file(TOUCH "${STAMP}")
