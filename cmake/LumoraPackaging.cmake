# The Debian packages (cpack -G DEB; `./dev package` builds them into build/packages/): lumora-prompt, the program,
# and wordloom-server, on its own so that a host that only serves does not pull in Qt. Depends are computed from the
# binaries (dpkg-shlibdeps), plus what the program loads at run time that no linker sees: QML modules, Qt's X11
# platform and SVG plugins, GStreamer elements, the icon font, a keyring and the accessibility bus.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program)
if(LUMORA_BUILD_SERVER)
    list(APPEND CPACK_COMPONENTS_ALL server)
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Wordloom")
set(CPACK_PACKAGE_CONTACT "Wordloom <packages@wordloom.example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://lumora-prompt.example.org")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME lumora-prompt)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION utils)
# The first line is the summary; CPack indents the other lines, and an empty line separates paragraphs.
set(CPACK_COMPONENT_PROGRAM_DESCRIPTION "improve AI prompts from anywhere on the desktop
Select a prompt in any program and press Ctrl+Shift+I: Lumora Prompt sends it
to the prompt service with the chosen skill and target model, pastes the
improved prompt over the selection and gives the clipboard back.

Its window in the status area improves typed or dictated prompts by hand and
keeps the history, favourites and custom skills of the account.")
string(JOIN ", " program_runtime
    "qml6-module-qtquick"
    "qml6-module-qtquick-controls"
    "qml6-module-qtquick-layouts"
    "qml6-module-qtquick-templates"
    "qml6-module-qtquick-window"
    "qml6-module-qtqml-workerscript"
    "qt6-qpa-plugins"
    "qt6-wayland"
    "libqt6svg6"
    "gstreamer1.0-plugins-base"
    "gstreamer1.0-plugins-good"
    "gstreamer1.0-libav"
    "gstreamer1.0-pulseaudio | gstreamer1.0-pipewire"
    "fonts-material-design-icons-iconfont"
    "at-spi2-core"
    "gnome-keyring | kwalletmanager | keepassxc"
    "xdg-utils")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS "${program_runtime}")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS "wordloom-server")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME wordloom-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_COMPONENT_SERVER_DESCRIPTION "local prompt backend and identity service for Lumora Prompt
wordloom-server serves what Lumora Prompt talks to: accounts and sessions,
prompt improvement with skills and target models (offline, or through an
OpenAI-compatible service), history, favourites, credits and transcription
of recordings, kept in one SQLite database. A systemd user unit runs it.")
string(JOIN ", " server_runtime
    "gstreamer1.0-plugins-base"
    "gstreamer1.0-plugins-good"
    "gstreamer1.0-libav"
    "pocketsphinx-en-us")
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "${server_runtime}")

include(CPack)
