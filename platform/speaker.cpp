// STUB: replaced by the speaker implementation.
#include "platform/speaker.h"
namespace pc {
void Speaker::attach(Ports&) {}
void Speaker::reset() {}
void Speaker::stop_sounding() {}
void Speaker::save(StateFile&) const {}
void Speaker::load(const StateFile&) {}
}  // namespace pc
