/*
 * Keeps one macro list of pictogram names from which the enum, the list of all values and the name
 * lookup are generated, so that the three can't drift apart. A consumer passes a macro X, and the
 * list applies it to each entry in order. From a value, the path runs through its name to an SVG
 * file under the icons folder, which ties the spelling of an entry to the name of its file. The
 * standard pictograms stand apart: their enum is written by hand and matched by position to a
 * string table in the source file.
 */
#pragma once

#include <QList>
#include <QString>

namespace orbilume::presentation {

// Every pictogram of the program, in declaration order.
#define QV_APP_ICONS(X)                                                                            \
    X(addCircle)                                                                                   \
    X(addGateway)                                                                                  \
    X(addGroup)                                                                                    \
    X(addScene)                                                                                    \
    X(arrowDown2)                                                                                  \
    X(arrowLeft)                                                                                   \
    X(arrowLeft2)                                                                                  \
    X(arrowRight)                                                                                  \
    X(arrowRight2)                                                                                 \
    X(arrowUp2)                                                                                    \
    X(arrowsCrossOver)                                                                             \
    X(automation)                                                                                  \
    X(autoplay)                                                                                    \
    X(autoplayDarkMode)                                                                            \
    X(autoplayNext)                                                                                \
    X(autoplayNextDarkMode)                                                                        \
    X(autoplayPause)                                                                               \
    X(autoplayPauseDarkMode)                                                                       \
    X(autoplayPrev)                                                                                \
    X(autoplayPrevDarkMode)                                                                        \
    X(backupDownload)                                                                              \
    X(backupUpload)                                                                                \
    X(businessmanClock)                                                                            \
    X(button)                                                                                      \
    X(changePassword)                                                                              \
    X(checkCircle)                                                                                 \
    X(checkDouble)                                                                                 \
    X(close)                                                                                       \
    X(cog)                                                                                         \
    X(colorPalette)                                                                                \
    X(dateTime)                                                                                    \
    X(deleteBin)                                                                                   \
    X(deleteUndo)                                                                                  \
    X(download)                                                                                    \
    X(duplicate)                                                                                   \
    X(estimatedArrival)                                                                            \
    X(fabPlus)                                                                                     \
    X(filter)                                                                                      \
    X(filterActive)                                                                                \
    X(flash)                                                                                       \
    X(floorplan)                                                                                   \
    X(floorplanAssign)                                                                             \
    X(floorplanFitInScreen)                                                                        \
    X(floorplanLabels)                                                                             \
    X(floorplanLabelsHidden)                                                                       \
    X(floorplanRotate)                                                                             \
    X(floorplanRotateLeft)                                                                         \
    X(floorplanZoomIn)                                                                             \
    X(floorplanZoomOut)                                                                            \
    X(groups)                                                                                      \
    X(hcl)                                                                                         \
    X(importStructure)                                                                             \
    X(light)                                                                                       \
    X(lightIcon)                                                                                   \
    X(lightModeSunnyMan)                                                                           \
    X(orbilumeLogo)                                                                                \
    X(orbilumeLogoAndTextNeg)                                                                      \
    X(orbilumeLogoAndTextPos)                                                                      \
    X(loadingCircle)                                                                               \
    X(locationPin)                                                                                 \
    X(logout)                                                                                      \
    X(magnifyingGlass)                                                                             \
    X(members)                                                                                     \
    X(monitoringCloud)                                                                             \
    X(movieSetEquipment)                                                                           \
    X(multipleActionsWifi)                                                                         \
    X(navigationMenuVertical)                                                                      \
    X(networkSettings)                                                                             \
    X(night)                                                                                       \
    X(notAvailable)                                                                                \
    X(overview)                                                                                    \
    X(pencilWrite)                                                                                 \
    X(presence)                                                                                    \
    X(protokollLine)                                                                               \
    X(protokollOutline)                                                                            \
    X(refresh)                                                                                     \
    X(reset)                                                                                       \
    X(sceneDefault)                                                                                \
    X(sceneEdit)                                                                                   \
    X(sceneGroupIcon)                                                                              \
    X(sceneIconAutomatic)                                                                          \
    X(sceneIconClasswork)                                                                          \
    X(sceneIconCleaning)                                                                           \
    X(sceneIconConcentration)                                                                      \
    X(sceneIconDefaultIcon)                                                                        \
    X(sceneIconShow)                                                                               \
    X(sceneIconLux)                                                                                \
    X(sceneIconMeeting2)                                                                           \
    X(sceneIconNightlight)                                                                         \
    X(sceneIconPower)                                                                              \
    X(sceneIconPresentation)                                                                       \
    X(sceneIconRelaxation)                                                                         \
    X(sceneIconSchedule)                                                                           \
    X(sceneIconSport)                                                                              \
    X(sceneIconThreshold)                                                                          \
    X(scenePlay)                                                                                   \
    X(searchReset)                                                                                 \
    X(sensor)                                                                                      \
    X(sensor2)                                                                                     \
    X(structure)                                                                                   \
    X(sunrise)                                                                                     \
    X(sunset)                                                                                      \
    X(synchronizeArrows)                                                                           \
    X(threeDotsMenu)                                                                               \
    X(threshold)                                                                                   \
    X(toolWrench)                                                                                  \
    X(userAdd)                                                                                     \
    X(userAdmin)                                                                                   \
    X(userController)                                                                              \
    X(userManagement)                                                                              \
    X(warning)                                                                                     \
    X(weatherCloud)                                                                                \
    X(wifiSignal1)                                                                                 \
    X(wifiSignal2)                                                                                 \
    X(wifiSignal3)                                                                                 \
    X(wifiWarning)

/// The single-colour pictograms. A value's name is also its asset's file name.
enum class AppIcons
{
// The comma after each name lets the expansions stand side by side as an enumerator list; C++
// accepts the one left over after the last entry. The helper macro is undefined right after use,
// so it doesn't leak into files that include this header.
#define QV_APP_ICON_ENUMERATOR(name) name,
    // Values count up from 0 in list order: addCircle is 0, addGateway 1, addGroup 2. Inserting an
    // entry in the middle shifts the number of each entry after it, so a number stored or sent
    // elsewhere would then mean another picture; the name stays stable. A new line in the list is
    // enough to extend this enum, allAppIcons() and name() together, but its SVG file has to be
    // added separately. An entry listed twice fails to compile, as the enumerator would be defined
    // twice.
    QV_APP_ICONS(QV_APP_ICON_ENUMERATOR)
#undef QV_APP_ICON_ENUMERATOR
};

/// Every value in declaration order.
const QList<AppIcons> &allAppIcons();

/// The value's name, such as "sceneIconMeeting2".
QString name(AppIcons icon);

/// "AppIcons." + the value's name.
QString toString(AppIcons icon);

/// Asset paths of pictures.
struct QvImages
{
    /// "assets/images/icons/" + name + ".svg"
    static QString iconPath(const QString &name);
    /// "assets/images/product_images/" + name + ".png"
    static QString productImagePath(const QString &name);
};

// Joins the name lookup and the path builder, so callers holding a value needn't spell out a file
// name. For sceneIconMeeting2 the name is "sceneIconMeeting2" and the path
// "assets/images/icons/sceneIconMeeting2.svg". Renaming an entry in the list therefore changes the
// path as well, and the asset file has to be renamed with it. A value outside the list has an
// empty name and gives "assets/images/icons/.svg".
struct AppIconsPath
{
    /// The asset path of the value's picture.
    static QString path(AppIcons icon) { return QvImages::iconPath(name(icon)); }
};

/// The toolkit's standard pictograms the kit draws (check mark, minus, close,
/// drop-down arrow, visibility, clear, search, info).
enum class QvStandardIcon
{
    // Must stay at 0, because standardIconPath() casts the value to int and uses it as an index
    // into its table of names, without a range check. Explicit numbers or gaps in this enum would
    // break that match.
    check,
    // Value 1 picks the second string of the table and so gives
    // "assets/images/icons/standard/minus.svg".
    minus,
    // AppIcons has an entry of the same name, but the two lead to different files: this one to
    // "icons/standard/close.svg", the other to "icons/close.svg". Both enums are scoped, so the
    // names don't clash, and neither value converts to the other by itself.
    close,
    // The file name comes from a string typed by hand in the table, not from this identifier.
    // Renaming the enumerator alone leaves the path as it is, unlike an entry of AppIcons.
    arrowDropDown,
    // This value and the next differ only by position, 4 and 5. Swapping them here but not in the
    // table would still compile and would show each picture in place of the other.
    visibility,
    // Value 5, which the table maps to "visibilityOff.svg".
    visibilityOff,
    // Has a file of its own, "clear.svg" at index 6, and doesn't share the picture of close at
    // index 2.
    clear,
    // Value 7 leads to "standard/search.svg". The AppIcons list has no entry of this name; its
    // nearest ones are magnifyingGlass and searchReset, which live one folder higher.
    search,
    // The last value, 8, matches the last of the table's nine strings. A new pictogram is best
    // appended after it, together with its string at the end of the table: a value without a
    // string would read past the array, and one inserted further up would shift the values after
    // it.
    infoOutline,
};

/// "assets/images/icons/standard/" + name + ".svg"
QString standardIconPath(QvStandardIcon icon);

} // namespace orbilume::presentation
