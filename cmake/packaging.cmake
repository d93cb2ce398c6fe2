# The Debian package, made with CPack (scripts/package.sh runs it): the show for
# /usr/games, two tools in /usr/bin, the manual page, the README and licences, and the
# stand-in score where the show's starter finds it. Depends: is worked out by
# dpkg-shlibdeps from what the programs link.
include(GNUInstallDirs)

set(tvShare "share/tollenvarine")
set(tvDoc "share/doc/tollenvarine")
set(tvPackaging "${PROJECT_SOURCE_DIR}/packaging")

# The show itself lives beside its data; /usr/games/tollenvarine starts it (see the script).
install(TARGETS tollenvarine RUNTIME DESTINATION "lib/games/tollenvarine")
install(PROGRAMS "${tvPackaging}/tollenvarine.sh" DESTINATION games RENAME tollenvarine)
install(PROGRAMS "$<TARGET_FILE:capture-show>" DESTINATION bin RENAME tollenvarine-capture)
install(PROGRAMS "$<TARGET_FILE:render-frames>" DESTINATION bin RENAME tollenvarine-render-frames)
install(FILES "${TOLLENVARINE_STAND_IN}" DESTINATION "${tvShare}/Data")

# The manual page, compressed as Debian keeps them, without a time stamp.
configure_file("${tvPackaging}/tollenvarine.6" "${PROJECT_BINARY_DIR}/packaging/tollenvarine.6" @ONLY)
add_custom_command(
  OUTPUT "${PROJECT_BINARY_DIR}/packaging/tollenvarine.6.gz"
  COMMAND gzip -9nf -k "${PROJECT_BINARY_DIR}/packaging/tollenvarine.6"
  DEPENDS "${tvPackaging}/tollenvarine.6"
  VERBATIM)
add_custom_target(manual_page ALL DEPENDS "${PROJECT_BINARY_DIR}/packaging/tollenvarine.6.gz")
install(FILES "${PROJECT_BINARY_DIR}/packaging/tollenvarine.6.gz" DESTINATION "share/man/man6")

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
set(CPACK_PACKAGE_CONTACT "The Tollenvarine developers <tollenvarine@korvex.invalid>")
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
