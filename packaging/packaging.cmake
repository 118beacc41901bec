# What an installation holds beside the programs, the desktop entry, the icons and the language
# files (which their own CMakeLists install): the manual pages, the bash completion of
# quillfen-cli, the AppStream entry, the MIME type of Paint Shop Pro pictures, and the files
# Debian asks of every package. Then the Debian package CPack makes of the installation:
# `cpack -G DEB` in a build folder configured with CMAKE_INSTALL_PREFIX=/usr, or
# scripts/package.sh, which does all of it from a clone.

set(QUILLFEN_APP_ID "com.tavrell.quillfen" CACHE STRING
    "The AppStream component id (reverse domain name); names the metainfo file")
set(QUILLFEN_HOMEPAGE "https://tavrell.example/quillfen" CACHE STRING
    "The project's web address; the AppStream screenshots are the pictures of its docs/ folder")
set(QUILLFEN_MAINTAINER "Tavrell <quillfen@tavrell.example>" CACHE STRING
    "The package's maintainer, \"Name <address>\"")

set(quillfen_packaging_out ${CMAKE_BINARY_DIR}/packaging)
# The date of this release in the manual pages, the changelog and the AppStream entry: the time
# of the build, or SOURCE_DATE_EPOCH when set (scripts/package.sh sets it to the last commit's).
string(TIMESTAMP QUILLFEN_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP QUILLFEN_RELEASE_TIME "%a, %d %b %Y %H:%M:%S +0000" UTC)

# The AppStream entry lists the MIME types the desktop entry opens, so the two never differ.
file(STRINGS ${CMAKE_SOURCE_DIR}/src/ui/app/quillfen.desktop quillfen_mime_line REGEX "^MimeType=")
string(REGEX REPLACE "^MimeType=" "" quillfen_mime_types "${quillfen_mime_line}")
# file(STRINGS) escapes the semicolons: as a CMake list they separate the types.
string(REPLACE "\\;" ";" quillfen_mime_types "${quillfen_mime_types}")
set(QUILLFEN_METAINFO_MEDIATYPES "")
foreach(type ${quillfen_mime_types})
  string(APPEND QUILLFEN_METAINFO_MEDIATYPES "    <mediatype>${type}</mediatype>\n")
endforeach()
string(STRIP "${QUILLFEN_METAINFO_MEDIATYPES}" QUILLFEN_METAINFO_MEDIATYPES)
set(QUILLFEN_METAINFO_MEDIATYPES "    ${QUILLFEN_METAINFO_MEDIATYPES}")
set(quillfen_metainfo ${quillfen_packaging_out}/${QUILLFEN_APP_ID}.metainfo.xml)
configure_file(${CMAKE_CURRENT_LIST_DIR}/quillfen.metainfo.xml.in ${quillfen_metainfo} @ONLY)
install(FILES ${quillfen_metainfo} DESTINATION share/metainfo)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/quillfen-mime.xml DESTINATION share/mime/packages
        RENAME quillfen.xml)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/completion/quillfen-cli
        DESTINATION share/bash-completion/completions)

# Manual pages (English, and German under de/) and the changelog, compressed as Debian keeps
# them; gzip -n leaves out the name and time, so the same text gives the same bytes.
set(quillfen_gzipped)
foreach(page quillfen.1 quillfen-cli.1 de/quillfen.1 de/quillfen-cli.1 changelog)
  if(page STREQUAL "changelog")
    configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${quillfen_packaging_out}/changelog @ONLY)
  else()
    configure_file(${CMAKE_CURRENT_LIST_DIR}/man/${page} ${quillfen_packaging_out}/man/${page} @ONLY)
    set(page man/${page})
  endif()
  set(plain ${quillfen_packaging_out}/${page})
  add_custom_command(OUTPUT ${plain}.gz COMMAND gzip -9nkf ${plain} DEPENDS ${plain}
                     COMMENT "Compressing ${page}")
  list(APPEND quillfen_gzipped ${plain}.gz)
endforeach()
add_custom_target(quillfen_packaging_files ALL DEPENDS ${quillfen_gzipped})
install(FILES ${quillfen_packaging_out}/man/quillfen.1.gz ${quillfen_packaging_out}/man/quillfen-cli.1.gz
        DESTINATION share/man/man1)
install(FILES ${quillfen_packaging_out}/man/de/quillfen.1.gz
              ${quillfen_packaging_out}/man/de/quillfen-cli.1.gz
        DESTINATION share/man/de/man1)
install(FILES ${quillfen_packaging_out}/changelog.gz ${CMAKE_CURRENT_LIST_DIR}/copyright
        DESTINATION share/doc/quillfen)

# The Debian package quillfen_VERSION_ARCH.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillfen)
set(CPACK_PACKAGE_VENDOR Tavrell)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${QUILLFEN_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUILLFEN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUILLFEN_HOMEPAGE}")
# The libraries come from what the programs link; the fonts are what captions ask fontconfig
# for ("Arial" resolves to Liberation Sans), which no library dependency brings.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "photographs into JPEG files under a size limit
Quillfen turns a pile of photographs into JPEG files that stay under a size
limit in kilobytes: resized, sharpened, framed and captioned, their EXIF data
kept, named by a rule. The desktop program shows each picture exactly as it
will be written, with its compressed size and the JPEG quality that fits.

Sources may be JPEG, PNG, BMP, TIFF, Photoshop and Paint Shop Pro files,
HEIC, AVIF, WebP and JPEG XL. quillfen-cli renders and converts the same way
without a window, for unattended batches.")
include(CPack)
