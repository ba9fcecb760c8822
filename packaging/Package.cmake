# The Debian package: cpack -G DEB in the build folder (after the build)
# writes strandix_VERSION_amd64.deb with what `cmake --install` puts under
# /usr. Its dependencies are computed from the libraries the programs link
# (dpkg-shlibdeps, from dpkg-dev), plus the Qt SQL drivers, which Qt loads
# as plugins and so no linker sees. The engines are suggestions: a person
# may browse only servers elsewhere, or only SQLite files.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME strandix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Strandix developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop database browser that joins master rows into views")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Strandix shows the rows of a table with the rows of its master tables joined in,\n"
       "following every foreign key to a depth you choose, on SQLite, PostgreSQL,\n"
       "MariaDB (and MySQL), Firebird and, through their ODBC drivers, other servers.\n"
       "It includes the command-line tool strandix\n"
       "and a demo database created on first use.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Strandix developers <strandix@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6sql6-psql, libqt6sql6-mysql, libqt6sql6-ibase, libqt6sql6-odbc")
# Other servers are reached through their ODBC drivers: those of the engines
# above, and FreeTDS's for MS SQL Server and Sybase.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS
    "postgresql, mariadb-server | default-mysql-server, firebird3.0-server, odbc-postgresql, odbc-mariadb, libsqliteodbc, tdsodbc")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
