#pragma once

namespace orbilume::walk {

class ProgramWalk;
class WalkedProgram;

// The pages of each area of the session, walked while the administrator is
// logged in on the stand-in's site; each area walks from the dashboard and
// leaves its tab as it found it. One function per area, in its own file.

void walkDevices(ProgramWalk &walk, WalkedProgram &program);

} // namespace orbilume::walk
