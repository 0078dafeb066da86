# Libraries the platform stand-ins are built on. Each later stand-in adds its
# find_package/pkg_check_modules here, next to the Debian package in tools/packages.txt.
