# Links the plugin package into the Flutter application at APPLICATION as
# `flutter pub get` does: flutter/ephemeral/.plugin_symlinks/sorvane becomes
# a symbolic link to PACKAGE, replacing any link there before.
set(link "${APPLICATION}/flutter/ephemeral/.plugin_symlinks/sorvane")
get_filename_component(link_directory "${link}" DIRECTORY)
file(MAKE_DIRECTORY "${link_directory}")
file(REMOVE "${link}")
file(CREATE_LINK "${PACKAGE}" "${link}" SYMBOLIC)
