# Where cmake --install puts each file, below CMAKE_INSTALL_PREFIX (and
# DESTDIR): the Filesystem Hierarchy Standard's places by GNUInstallDirs.
include(GNUInstallDirs)

# The PDF module is keihi's own, loaded by path and linked by nothing else:
# a private folder of its own, not the shared library path.
set(KEIHI_INSTALL_MODULEDIR "lib/keihi" CACHE STRING
    "Folder of keihi-pdf.so below the prefix")

# Nothing installed is writable by anyone but its owner, whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The program finds its module and its message catalogs from its own folder:
# these are the installed places relative to the installed program.
function(keihi_path_from_program variable folder)
  if(NOT IS_ABSOLUTE ${folder})
    set(folder ${CMAKE_INSTALL_PREFIX}/${folder})
  endif()
  file(RELATIVE_PATH relative ${CMAKE_INSTALL_FULL_BINDIR} ${folder})
  set(${variable} ${relative} PARENT_SCOPE)
endfunction()
keihi_path_from_program(KEIHI_MODULE_FROM_PROGRAM ${KEIHI_INSTALL_MODULEDIR})
keihi_path_from_program(KEIHI_LOCALE_FROM_PROGRAM ${CMAKE_INSTALL_FULL_LOCALEDIR})
