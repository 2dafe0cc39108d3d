/*
 * Makes, looks up and destroys an engine's plugin registrars. The engine's vector owns each
 * registrar, while its messenger is held by reference count and can outlive it. Destruction goes
 * through the lookup first, so an unknown registrar aborts before anything changes.
 */
#include <utility>

#include "engine_objects.h"

FlutterDesktopPluginRegistrarRef CreatePluginRegistrar(
    FlutterDesktopEngine* engine) {
  auto messenger = std::make_unique<FlutterDesktopMessenger>();
  messenger->live_messengers = &engine->live_messengers;
  auto registrar = std::make_unique<FlutterDesktopPluginRegistrar>();
  registrar->messenger = messenger.get();
  registrar->view = &engine->view;
  registrar->texture_registrar = &engine->texture_registrar;
  // Grows the vector first: if this or the insert throws, the unique_ptrs still free both objects.
  engine->registrars.reserve(engine->registrars.size() + 1);
  engine->live_messengers.insert(messenger.get());
  // Nothing below allocates, so the registrar is committed whole.
  messenger.release();
  engine->registrars.push_back(std::move(registrar));
  return engine->registrars.back().get();
}

FlutterDesktopPluginRegistrar& FindPluginRegistrar(
    const FlutterDesktopEngine& engine,
    FlutterDesktopPluginRegistrarRef registrar) {
  for (const auto& alive : engine.registrars) {
    // Compares addresses only, so a dead registrar is never dereferenced.
    if (alive.get() == registrar) {
      return *alive;
    }
  }
  AbortWithError("got a registrar that is not alive on this engine");
}

void DestroyPluginRegistrar(FlutterDesktopEngine* engine,
                            FlutterDesktopPluginRegistrarRef registrar) {
  FlutterDesktopPluginRegistrar& destroyed =
      FindPluginRegistrar(*engine, registrar);
  if (destroyed.destruction_handler != nullptr) {
    // Runs while the registrar is still listed and its messenger still referenced.
    destroyed.destruction_handler(registrar);
  }
  // Must precede the release, which may drop the last reference.
  destroyed.messenger->available = false;
  FlutterDesktopMessengerRelease(destroyed.messenger);
  if (engine->plugin_registrar == registrar) {
    engine->plugin_registrar = nullptr;
  }
  std::vector<std::unique_ptr<FlutterDesktopPluginRegistrar>>& registrars =
      engine->registrars;
  // Searches afresh, since a handler that adds registrars could invalidate earlier iterators.
  for (auto alive = registrars.begin(); alive != registrars.end(); ++alive) {
    if (alive->get() == registrar) {
      registrars.erase(alive);
      return;
    }
  }
}
