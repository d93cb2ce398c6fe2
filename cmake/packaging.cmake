# The Debian package, made with CPack (scripts/package.sh runs it): the show and its two
# tools in /usr/games, the private library of their baked assets (installed once, found
# through the programs' RUNPATH), the manual pages, the changelog, the README and licences,
# the desktop entry with its icons and AppStream metadata, and the stand-in score where
# the show's starter finds it. Depends: is worked out by dpkg-shlibdeps from what the
# programs link.
include(GNUInstallDirs)

set(tvShare "share/tollenvarine")
set(tvDoc "share/doc/tollenvarine")
set(tvLib "lib/games/tollenvarine")
set(tvPackaging "${PROJECT_SOURCE_DIR}/packaging")
set(tvAppId "invalid.korvex.tollenvarine")
set(CPACK_PACKAGE_CONTACT "The Tollenvarine developers <tollenvarine@korvex.invalid>")

# The show itself lives beside its data; /usr/games/tollenvarine starts it (see the script).
set_target_properties(tollenvarine PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(capture-show render-frames PROPERTIES INSTALL_RPATH "$ORIGIN/../${tvLib}")
install(TARGETS tollenvarine RUNTIME DESTINATION "${tvLib}")
install(TARGETS assets LIBRARY DESTINATION "${tvLib}" NAMELINK_SKIP)
install(PROGRAMS "${tvPackaging}/tollenvarine.sh" DESTINATION games RENAME tollenvarine)
# The tools under the package's names: installed as targets (so that they are stripped and
# their RUNPATH set), then renamed.
install(TARGETS capture-show render-frames RUNTIME DESTINATION games)
install(CODE [[
  foreach(tool IN ITEMS capture:capture-show render-frames:render-frames)
    string(REPLACE ":" ";" tool "${tool}")
    list(GET tool 0 name)
    list(GET tool 1 target)
    set(games "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/games")
    file(RENAME "${games}/${target}" "${games}/tollenvarine-${name}")
  endforeach()
]])
install(FILES "${TOLLENVARINE_STAND_IN}" DESTINATION "${tvShare}/Data")

# What comes from the project's history and is dated by it: the changelog, the manual
# pages and the AppStream release. Remade at every build, rewritten only when changed.
set(tvNotes "${PROJECT_BINARY_DIR}/packaging")
add_custom_target(release_notes ALL
  COMMAND "${tvPackaging}/release-notes.sh" "${PROJECT_SOURCE_DIR}" "${tvNotes}"
          "${PROJECT_VERSION}" "${CPACK_PACKAGE_CONTACT}"
  BYPRODUCTS "${tvNotes}/changelog.gz" "${tvNotes}/${tvAppId}.metainfo.xml"
  VERBATIM)
install(FILES "${tvNotes}/tollenvarine.6.gz" "${tvNotes}/tollenvarine-capture.6.gz"
              "${tvNotes}/tollenvarine-render-frames.6.gz" DESTINATION "share/man/man6")
install(FILES "${tvNotes}/changelog.gz" DESTINATION "${tvDoc}")

# In the desktop's menu: the entry, the icon at each size of the theme, the metadata.
install(FILES "${tvPackaging}/${tvAppId}.desktop" DESTINATION "share/applications")
install(FILES "${tvNotes}/${tvAppId}.metainfo.xml" DESTINATION "share/metainfo")
foreach(size IN LISTS TOLLENVARINE_ICON_SIZES)
  install(FILES "${TOLLENVARINE_ICON_DIR}/tollenvarine-${size}.png"
          DESTINATION "share/icons/hicolor/${size}x${size}/apps" RENAME tollenvarine.png)
endforeach()

install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${tvPackaging}/debian/copyright"
        DESTINATION "${tvDoc}")
# The third-party licences in full, as Debian ships them with what the programs hold.
foreach(licence IN ITEMS "libimgui-dev:dear-imgui" "libglew-dev:glew"
                         "fonts-dejavu-core:dejavu-fonts" "gcc-12-base:gcc-runtime-libraries")
  string(REPLACE ":" ";" licence "${licence}")
  list(GET licence 0 debianPackage)
  list(GET licence 1 name)
  install(FILES "/usr/share/doc/${debianPackage}/copyright" DESTINATION "${tvDoc}/licences"
          RENAME "${name}.txt")
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tollenvarine)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Korvex")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time audiovisual show by Korvex")
set(CPACK_PACKAGE_DESCRIPTION "One window of 1024 x 768, one music track and a fixed, timed sequence of\n\
OpenGL scenes in step with it for 207 seconds: a title picture and a terrain\n\
flight, a glowing tunnel of writhing tubes, a white phase with captions, a\n\
galaxy of 9000 particles and a ray-marched outro. A stand-in score plays when\n\
the show's own track is not at hand. With tollenvarine-capture, which records\n\
the show to a video file, and tollenvarine-render-frames, which draws it at\n\
chosen times into PNG files.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
