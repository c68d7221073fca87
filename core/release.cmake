# The release's version and home page: read by the whole project and by the
# core when it is built on its own or inside another project, so that the
# CMake package, the pkg-config file and the programs all say the same.
set(QZT38_VERSION 1.0.0)
set(QZT38_HOMEPAGE_URL "https://qzt38.example.org/")
