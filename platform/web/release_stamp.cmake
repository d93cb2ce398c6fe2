# Writes the page's service worker for one release: its source with the release's files and
# a hash of their bytes put in, so that a change to any file the build makes changes the
# worker, which the browser then installs afresh under a new cache; and the files' names, one
# a line, for the package. Run by the build:
#   cmake -DSOURCE=worker.js -DFOLDER=web-build -DFILES="index.html page.js ..." -P release_stamp.cmake
separate_arguments(files UNIX_COMMAND "${FILES}")
set(digests "")
foreach(file IN LISTS files)
  file(SHA256 "${FOLDER}/${file}" digest)
  string(APPEND digests "${digest}  ${file}\n")
endforeach()
string(SHA256 TV_RELEASE "${digests}")
string(SUBSTRING "${TV_RELEASE}" 0 16 TV_RELEASE)
set(TV_RELEASE_FILES "${FILES}")
configure_file("${SOURCE}" "${FOLDER}/worker.js" @ONLY)
list(JOIN files "\n" lines)
file(WRITE "${FOLDER}/release-files.txt" "${lines}\n")
