// Batch answers through a real reactive REST API (the task modules) over the
// scripted caller: the first byte chooses the operation, the rest is the
// gateway's answer to its batch. An operation either fails and leaves the
// store as it was, or succeeds with objects that are the ones asked for and
// are in the store as returned.

#include "fuzz_check.h"

#include "core/qv_logger.h"
#include "infrastructure/rest_api/rest_api/task_module_rest_api.h"
#include "support/fake_rest_caller.h"
#include "support/run_task.h"

#include <QCoreApplication>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace orbilume;
using infrastructure::TaskModuleRestApi;
using infrastructure::dto::TaskModule;

namespace {

TaskModule module(const char *id, const char *name)
{
    return TaskModule::fromJson(infrastructure::Json{{"active", true},
                                                     {"id", id},
                                                     {"name", name},
                                                     {"type", "automaticcolorcontrol"},
                                                     {"isLinkable", true}});
}

/// The modules the operation returned must be stored as returned, and be
/// among those it asked for.
void checkReturned(const TaskModuleRestApi &api, const std::vector<TaskModule> &returned)
{
    for (const TaskModule &object : returned) {
        FUZZ_CHECK(object.id() == QStringLiteral("a") || object.id() == QStringLiteral("b"));
        FUZZ_CHECK(api.get(object.id()) == object);
    }
}

std::vector<TaskModule> run(TaskModuleRestApi &api, std::uint8_t operation)
{
    switch (operation % 4) {
    case 0: {
        const auto read = test::runTask(api.readMany({QStringLiteral("a"), QStringLiteral("b")}));
        FUZZ_CHECK(read.size() <= 2);
        return {read.begin(), read.end()};
    }
    case 1: return {test::runTask(api.renameTaskModule(QStringLiteral("a"), QStringLiteral("X")))};
    case 2: test::runTask(api.deleteTaskModule(QStringLiteral("b"))); return {};
    default:
        test::runTask(api.removeTaskModuleOutputGroup(QStringLiteral("a"), QStringLiteral("g1")));
        return {};
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The operations finish on the event loop; the application lives as
    // long as the process.
    new QCoreApplication(*argc, *argv);
    core::QvLogger::instance().setSink([](const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    auto caller = std::make_shared<test::FakeRestCaller>();
    caller->enqueue(
        {QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)), 200});
    TaskModuleRestApi api(caller);
    api.init(std::vector{module("a", "Hall"), module("b", "Stairs")});
    test::flushEvents();
    const std::vector<TaskModule> before = api.values();

    try {
        checkReturned(api, run(api, data[0]));
    } catch (const std::exception &) {
        test::flushEvents();
        FUZZ_CHECK(api.values() == before);
    }
    return 0;
}
