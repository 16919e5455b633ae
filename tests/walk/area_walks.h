#pragma once

namespace orbilume::walk {

class ProgramWalk;
class StandInProcess;
class WalkedProgram;

// The pages of each area of the session, walked while the administrator is
// logged in on the stand-in's site; each area walks from the dashboard and
// leaves its tab as it found it. One function per area, in its own file.

void walkSession(ProgramWalk &walk, WalkedProgram &program);
/// The connection page's menu in each signed-in state of the cloud portal,
/// and the legal notice it opens (walk_cloud_portal.cpp).
void walkCloudPortal(ProgramWalk &walk, WalkedProgram &program);
/// The administrator's dashboard menu with the portal signed in: the
/// monitoring-cloud entry and each of its dialogs (walk_cloud_portal.cpp).
void walkMonitoringCloud(ProgramWalk &walk, WalkedProgram &program);
/// The connection page's menu, the building-plan preview of a drawing and
/// the manual login dialog; from the connection page back to it
/// (walk_session.cpp).
void walkConnectionMenu(ProgramWalk &walk, WalkedProgram &program);
/// A premium gateway whose building has geometry: the dashboard on its
/// floor plan, a light's control, and the list again through the structure
/// filter; the administrator logs in with `password` on the stand-in at
/// `address` and out again (walk_session.cpp).
void walkDashboardOnAPlan(ProgramWalk &walk, WalkedProgram &program, const QString &address,
                          const QString &password);
void walkStructure(ProgramWalk &walk, WalkedProgram &program);
/// A drawing imported on a premium gateway of its own, reviewed and
/// uploaded, then a second building; from the connection page back to it.
void walkStructureImport(ProgramWalk &walk, WalkedProgram &program);
/// A premium gateway whose structure waits in its legacy database: the
/// export, backup offer, question and import at login, and the imported
/// buildings; from the connection page back to it (walk_migration.cpp).
void walkLegacyStructureMigration(ProgramWalk &walk, WalkedProgram &program);
/// Users, network settings, rename and reset (walk_admin.cpp).
void walkAdmin(ProgramWalk &walk, WalkedProgram &program);
void walkGroups(ProgramWalk &walk, WalkedProgram &program);
/// Backups and templates (walk_documents.cpp).
void walkDocuments(ProgramWalk &walk, WalkedProgram &program);
/// The pushbuttons tab, the press-to-assign dialog answered by a press the
/// stand-in pushes, and the configuration of the pressed input.
void walkInputs(ProgramWalk &walk, WalkedProgram &program, const StandInProcess &gateway);
/// On a premium gateway of its own with a drawn floor: the inputs page's
/// floor plan, its filter with the groups, a group's floor-plan details and
/// a rectangle selection pending there, then a twilight switch's light
/// sensor chosen on that plan; from the connection page back to it.
void walkInputsFloorPlan(ProgramWalk &walk, WalkedProgram &program);
/// The firmware check and update at login, against a stand-in with older
/// firmware, and the firmware downloads; from the connection page back to it.
void walkFirmware(ProgramWalk &walk, WalkedProgram &program);
void walkAutomation(ProgramWalk &walk, WalkedProgram &program);
/// On a gateway whose floor is drawn and offers twilight switches: a
/// switch with the light sensor `sensorId`, its sensor selection on the
/// floor plan, collapsed and expanded; leaves on the twilight-switch list.
void walkTwilightSensorFloorPlan(ProgramWalk &walk, WalkedProgram &program,
                                 const QString &sensorId);
void walkDevices(ProgramWalk &walk, WalkedProgram &program);
/// Scenes, their details and configuration, the transfer, scene groups.
void walkScenes(ProgramWalk &walk, WalkedProgram &program);
/// Scene details on the floor plan, against a premium stand-in with an
/// outlined room; from the connection page back to it.
void walkScenePlan(ProgramWalk &walk, WalkedProgram &program);

/// Puts every open side sheet at its place at once (a sheet opened from a
/// press may not have started its slide yet), so that the picture shows it.
bool sheetsInPlace(const WalkedProgram &program);
/// The commissioning protocol and the pages of the PDF it writes (walk_protocol.cpp).
void walkProtocol(ProgramWalk &walk, WalkedProgram &program);

} // namespace orbilume::walk
