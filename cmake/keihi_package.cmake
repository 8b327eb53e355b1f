# The Debian package, made by CPack from what cmake --install puts in place:
#   cmake --build build && (cd build && cpack -G DEB)   (scripts/package.sh)
# The package's Depends are computed from the shared libraries of the program
# and its PDF module (dpkg-shlibdeps), plus the report's font.
set(KEIHI_MAINTAINER "keihi developers <keihi@example.org>")

# The documents Debian asks of every package, in /usr/share/doc/keihi.
set(doc ${PROJECT_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${doc}/changelog @ONLY)
find_program(KEIHI_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${doc}/changelog.gz
  COMMAND ${KEIHI_GZIP} -9nkf ${doc}/changelog
  DEPENDS ${doc}/changelog VERBATIM)
add_custom_target(keihi_package_documents ALL DEPENDS ${doc}/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${doc}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# An estimate file and a CSV of estimates to try keihi FILE, calc and print on.
install(FILES ${PROJECT_SOURCE_DIR}/examples/open-cut.toml ${PROJECT_SOURCE_DIR}/examples/estimates.csv
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_PACKAGE_NAME keihi)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${KEIHI_MAINTAINER})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The report's font, which no library names (fontconfig finds it at run time),
# and the libraries of the workbooks, ISA-L and zlib, which the program loads
# by name at the first workbook (records/deflate_library.h), so that
# dpkg-shlibdeps does not see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, libisal2, zlib1g")
# The ja_JP.UTF-8 locale, whose era table writes and reads the cover sheet's
# dates (令和8年12月21日): built already in locales-all, generated from
# locales by locale-gen. Without it keihi still runs, with dates as 2026年12月21日.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "locales-all | locales")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The summary, then the long description in English and in Japanese.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "indirect costs of a pipeline works estimate")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "keihi computes the indirect costs of a Japanese public-works pipeline
estimate, open cut or pipe jacking, item by item in the fixed order of the
cost standard, to the yen. It shows them on an 80-column terminal screen,
prints the report as Shift-JIS line-printer bytes and as a PDF, and
computes estimate files and CSV without the screens.
.
管路工事（開削工事・推進工事）の積算の経費を、積算基準の定める順に項目
ごとに円単位まで計算します。80桁の端末画面に表示し、計算書をラインプリン
ター向けの Shift-JIS と PDF に印刷します。見積ファイルと CSV を画面なしで
計算することもできます。")
include(CPack)
