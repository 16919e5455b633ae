// Measures the import of legacy structure data into the gateway (the
// stand-in on loopback) at two sizes: generated migration data of n and 2n
// projects, each with a floor, two rooms and three device positions. The
// ratio of the times is about 2 when the import grows linearly.
//
// legacy_import_bench [projects]   (default 500: 500 and 1000 projects)

#include "infrastructure/file_storage/file_storage_service.h"
#include "infrastructure/migrations/migration_data.h"
#include "infrastructure/migrations/structure_migration_import_service.h"
#include "infrastructure/rest_api/gateway_fixture.h"
#include "infrastructure/rest_api/rest_api/file_storage_rest_api.h"
#include "infrastructure/rest_api/rest_api/rest_device_type_info_api.h"
#include "infrastructure/rest_api/rest_api/structure_rest_api.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace orbilume;
using namespace orbilume::infrastructure;
using Json = nlohmann::ordered_json;

namespace {

// Builds the import's input as JSON, inside out: positions go into rooms, rooms into the one floor
// of a project, and fromJson then turns the whole into the typed data. The content depends on the
// project count alone, so runs of the same size import the same data.
dto::MigrationData generated(int projects)
{
    Json list = Json::array();
    for (int p = 0; p < projects; ++p) {
        Json rooms = Json::array();
        for (int r = 0; r < 2; ++r) {
            Json positions = Json::array();
            for (int d = 0; d < 3; ++d) {
                // The ids run from 1 to 6 * projects without a repeat: p = 1, r = 1, d = 2 gives
                // (1 * 2 + 1) * 3 + 2 + 1 = 12, and the next project starts at 13. The factors 2
                // and 3 are the bounds of the two inner loops and must change with them.
                positions.push_back({{"id", std::to_string((p * 2 + r) * 3 + d + 1)},
                                     {"positionx", 1.0 + d},
                                     {"positiony", 2.0},
                                     {"positionz", 3.0},
                                     {"rotationx", 0.0},
                                     {"rotationy", 0.0},
                                     {"rotationz", 0.0},
                                     {"typesId", 1},
                                     {"devices", Json::array()}});
            }
            // A braced list of name and value pairs becomes an object, any other list an array, so
            // roomGeometry is an array of three points and geometry a single object.
            rooms.push_back(
                {{"name", "Room " + std::to_string(r)},
                 {"roomGeometry",
                  {{{"x", 0.0}, {"y", 0.0}}, {{"x", 4.0}, {"y", 0.0}}, {{"x", 4.0}, {"y", 3.0}}}},
                 {"geometry",
                  {{"baseareax", 4.0},
                   {"baseareay", 3.0},
                   {"height", 3.0},
                   {"offsetx", 0.0},
                   {"offsety", 0.0}}},
                 {"devicePositions", positions}});
        }
        // The extra braces around the floor make floors an array with one object in it.
        list.push_back({{"name", "Project " + std::to_string(p)},
                        {"author", "Bench"},
                        {"number", "P-" + std::to_string(p)},
                        {"floors", {{{"name", "Ground floor"}, {"rooms", rooms}}}}});
    }
    // The one type entry has id 1, the typesId that every position above refers to.
    return dto::MigrationData::fromJson(Json{{"projects", list},
                                             {"typeInfo",
                                              {{{"id", 1},
                                                {"deviceCategory", 0},
                                                {"manufacturer", "Lumen"},
                                                {"model", "Panel 600"},
                                                {"toc", "TOC-L1"},
                                                {"height", 0.6},
                                                {"width", 0.6},
                                                {"depth", 0.05}}}}});
}

// Each call builds its own gateway fixture and services, so the larger import does not reuse the
// objects of the smaller one.
double importSeconds(int projects)
{
    test::GatewayFixture gateway(tools::GatewayVariant::premium);
    auto structures = std::make_shared<infrastructure::StructureRestApi>(gateway.caller);
    infrastructure::StructureMigrationImportService importer(
        std::make_shared<infrastructure::FileStorageService>(
            std::make_shared<infrastructure::FileStorageRestApi>(gateway.caller)),
        structures, std::make_shared<infrastructure::RestDeviceTypeInfoApi>(gateway.caller));
    // The import ends by deleting the data file it read.
    gateway.standIn->setStoredFile(infrastructure::FileStorageRestApi::migrationDataFileName(),
                                   QStringLiteral("{}"));
    // Generated before the timer starts, so that building and decoding the JSON does not count as
    // import time.
    const dto::MigrationData data = generated(projects);
    QElapsedTimer timer;
    timer.start();
    const QList<QString> created =
        test::runTask(importer.importProjectMigrationData(data), nullptr, std::chrono::minutes(10));
    // Read before the count is checked, which keeps the printing out of the figure; 2,500,000,000
    // ns become 2.5 s.
    const double seconds = timer.nsecsElapsed() / 1e9;
    // A differing count is reported on stderr, since such a time does not stand for the full size;
    // the time is returned all the same.
    if (created.size() != projects) {
        std::fprintf(stderr, "created %lld projects of %d\n", qlonglong(created.size()), projects);
    }
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // toInt gives 0 for text that is not a number, and max lifts that and negative values to 1.
    const int projects = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 500;
    const double small = importSeconds(projects);
    std::printf("import of %d projects: %.3f s\n", projects, small);
    // Times of 1.2 s and 2.4 s print 2.00 x; quadratic growth would tend towards 4.
    const double large = importSeconds(2 * projects);
    std::printf("import of %d projects: %.3f s (%.2f x the half size)\n", 2 * projects, large,
                large / small);
    return 0;
}
