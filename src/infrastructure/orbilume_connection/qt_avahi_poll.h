#pragma once

struct AvahiPoll;

namespace orbilume::infrastructure {

/// Avahi's main-loop abstraction on the Qt event loop of the calling thread:
/// watches are socket notifiers, timeouts single-shot timers. One shared,
/// stateless instance; Avahi clients made with it must live on the thread
/// that runs the event loop.
const AvahiPoll *qtAvahiPoll();

} // namespace orbilume::infrastructure
