#pragma once

namespace orbilume::walk {

class ProgramWalk;
class WalkedProgram;

// The pages of each area of the session, walked while the administrator is
// logged in on the stand-in's site; each area walks from the dashboard and
// leaves its tab as it found it. One function per area, in its own file.

void walkSession(ProgramWalk &walk, WalkedProgram &program);
/// The connection page's menu in each state of the portal sign-in.
void walkCloudPortal(ProgramWalk &walk, WalkedProgram &program);
void walkStructure(ProgramWalk &walk, WalkedProgram &program);
/// A drawing imported on a premium gateway of its own, reviewed and
/// uploaded, then a second building; from the connection page back to it.
void walkStructureImport(ProgramWalk &walk, WalkedProgram &program);
/// Users, network settings, rename and reset (walk_admin.cpp).
void walkAdmin(ProgramWalk &walk, WalkedProgram &program);
void walkGroups(ProgramWalk &walk, WalkedProgram &program);
/// The firmware check and update at login, against a stand-in with older
/// firmware, and the firmware downloads; from the connection page back to it.
void walkFirmware(ProgramWalk &walk, WalkedProgram &program);
void walkAutomation(ProgramWalk &walk, WalkedProgram &program);
void walkDevices(ProgramWalk &walk, WalkedProgram &program);

} // namespace orbilume::walk
