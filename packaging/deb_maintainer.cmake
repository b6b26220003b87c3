# Read by cpack before it builds the .deb: the package needs a maintainer who can be written
# to, and there is no good default for that, so packaging stops with a word rather than ship a
# made-up address. The configure option sets it; MOTIFS_PACKAGE_MAINTAINER in the environment
# stands in when the build tree was configured without it.
if(CPACK_DEBIAN_PACKAGE_MAINTAINER STREQUAL "" AND DEFINED ENV{MOTIFS_PACKAGE_MAINTAINER})
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "$ENV{MOTIFS_PACKAGE_MAINTAINER}")
endif()
if(NOT CPACK_DEBIAN_PACKAGE_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
    message(FATAL_ERROR
            "The .deb needs a maintainer with an address: configure the build with "
            "-DMOTIFS_PACKAGE_MAINTAINER=\"Your Name <you@your.domain>\" "
            "(or set MOTIFS_PACKAGE_MAINTAINER in the environment of cpack). "
            "Found: \"${CPACK_DEBIAN_PACKAGE_MAINTAINER}\"")
endif()
