# The Qt major the tree builds against: 5 (default) or 6. Targets name Qt's as ${OAK_QT}::Module.
set(OAK_QT_VERSION 5 CACHE STRING "Qt major version to build against (5 or 6)")
set_property(CACHE OAK_QT_VERSION PROPERTY STRINGS 5 6)
# OAK_QT_SUFFIX is what the installed names carry: nothing for Qt 5, which keeps the plain names, "Qt6"
# for Qt 6 (package OakWebEngineQt6, libOakWebEngineQt6.so, ...), so that both builds share one prefix.
if(OAK_QT_VERSION STREQUAL "5")
  set(OAK_QT Qt5)
  set(OAK_QT_MINIMUM 5.15)
  set(OAK_QT_SUFFIX "")
  set(OAK_QT_EXTRA_COMPONENTS X11Extras)
elseif(OAK_QT_VERSION STREQUAL "6")
  set(OAK_QT Qt6)
  set(OAK_QT_MINIMUM 6.4)
  set(OAK_QT_SUFFIX Qt6)
  set(OAK_QT_EXTRA_COMPONENTS "")
else()
  message(FATAL_ERROR "OAK_QT_VERSION must be 5 or 6, not ${OAK_QT_VERSION}")
endif()
find_package(${OAK_QT} ${OAK_QT_MINIMUM} REQUIRED COMPONENTS
  Core Gui Widgets ${OAK_QT_EXTRA_COMPONENTS} WebEngineCore WebEngineWidgets WebChannel Test Network)
