# Precompiled headers shared by every C++ target of the build.
#
# A translation unit of this project spends a third or more of its compile
# time reading the same standard, Qt, QCoro and nlohmann::json headers. Each
# carrier target below compiles one set of them once per build tree; every
# library and program reuses one carrier's result (REUSE_FROM) instead of
# parsing the headers again. There are a few sets, not one: a header a
# target does not need still costs it time (nlohmann::json's templates about
# a second per translation unit), and the widget headers change the meaning
# of `qApp`, so only targets that link Qt6::Widgets may see them.
#
# The reuse is valid only where the compiler sees the same flags, so a
# carrier takes the usage requirements every target has (Qt6::Core's
# definitions, -fPIC, QT_NO_DEBUG in Release) and only the include
# directories of the rest: no QT_GUI_LIB, QT_WIDGETS_LIB or QT_NETWORK_LIB,
# which differ between targets (and QTest, which reads them, stays out). gcc
# checks the reuse (-Winvalid-pch, an error under -Werror); clang refuses a
# precompiled header built with other flags.

set(ORBILUME_PCH_CORE
    <algorithm> <array> <chrono> <coroutine> <exception> <functional> <map>
    <memory> <optional> <stdexcept> <string> <utility> <variant> <vector>
    <QByteArray> <QCoreApplication> <QDateTime> <QHash> <QList> <QObject>
    <QPointer> <QRegularExpression> <QString> <QStringList> <QTimer> <QUrl>
    <QVariant>
    <QCoro/QCoroTask>
)
set(ORBILUME_PCH_JSON <nlohmann/json.hpp>)
set(ORBILUME_PCH_WIDGETS
    <QColor> <QEvent> <QPainter>
    <QAbstractButton> <QApplication> <QHBoxLayout> <QVBoxLayout> <QWidget>
)

# orbilume_add_pch_carrier(<name> <headers...>)
function(orbilume_add_pch_carrier name)
    set(source ${CMAKE_BINARY_DIR}/${name}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Carrier of a shared precompiled header.\n")
    add_library(${name} OBJECT ${source})
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${name} PRIVATE Qt6::Core)
    target_include_directories(${name} SYSTEM PRIVATE
        $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>
        $<TARGET_PROPERTY:QCoro6::Core,INTERFACE_INCLUDE_DIRECTORIES>
        $<TARGET_PROPERTY:nlohmann_json::nlohmann_json,INTERFACE_INCLUDE_DIRECTORIES>
    )
    target_precompile_headers(${name} PRIVATE ${ARGN})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        # Without its time stamp the header compiles to the same bytes every
        # time, so ccache can hit for the translation units that use it.
        target_compile_options(${name} PRIVATE -Xclang -fno-pch-timestamp)
    endif()
endfunction()

orbilume_add_pch_carrier(orbilume_pch_core ${ORBILUME_PCH_CORE})
orbilume_add_pch_carrier(orbilume_pch_json ${ORBILUME_PCH_CORE} ${ORBILUME_PCH_JSON})
orbilume_add_pch_carrier(orbilume_pch_widgets ${ORBILUME_PCH_CORE} ${ORBILUME_PCH_WIDGETS})
orbilume_add_pch_carrier(orbilume_pch_widgets_json
    ${ORBILUME_PCH_CORE} ${ORBILUME_PCH_WIDGETS} ${ORBILUME_PCH_JSON})

# The targets whose headers and symbols `target` may use: the ones it links
# and, through their interfaces, what those pass on. A library's private
# links are not among them (a shared library does not pass them on).
function(orbilume_linked_targets target result)
    get_target_property(pending ${target} LINK_LIBRARIES)
    set(seen)
    while(pending)
        list(POP_FRONT pending current)
        if(NOT TARGET ${current})
            continue()
        endif()
        get_target_property(aliased ${current} ALIASED_TARGET)
        if(aliased)
            set(current ${aliased})
        endif()
        if(current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        get_target_property(interface_links ${current} INTERFACE_LINK_LIBRARIES)
        foreach(link IN LISTS interface_links)
            if(link AND TARGET ${link})
                list(APPEND pending ${link})
            endif()
        endforeach()
    endwhile()
    set(${result} ${seen} PARENT_SCOPE)
endfunction()

# The carrier whose headers `target` needs: widgets only where it links
# Qt6::Widgets, nlohmann::json where it handles JSON documents (it is, or
# links directly, the infrastructure layer or the stand-in gateway).
function(orbilume_pch_carrier_for target result)
    orbilume_linked_targets(${target} linked)
    get_target_property(widgets_target Qt6::Widgets ALIASED_TARGET)
    if(NOT widgets_target)
        set(widgets_target Qt6::Widgets)
    endif()
    set(json OFF)
    get_target_property(direct ${target} LINK_LIBRARIES)
    foreach(link IN LISTS target direct)
        if(TARGET ${link})
            get_target_property(aliased ${link} ALIASED_TARGET)
            if(aliased)
                set(link ${aliased})
            endif()
        endif()
        if(link MATCHES "^(orbilume_infrastructure|orbilume_gateway_stand_in)$")
            set(json ON)
        endif()
    endforeach()
    set(carrier orbilume_pch_core)
    if(widgets_target IN_LIST linked OR "Qt6::Widgets" IN_LIST linked)
        set(carrier orbilume_pch_widgets)
    endif()
    if(json)
        set(carrier ${carrier}_json)
        string(REPLACE "core_json" "json" carrier ${carrier})
    endif()
    set(${result} ${carrier} PARENT_SCOPE)
endfunction()

# Lets every C++ library and program below `directory` reuse the carrier it
# needs; called once at the end of the top level, so targets added anywhere
# take part without a line of their own.
function(orbilume_reuse_precompiled_headers directory)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(target MATCHES "^orbilume_pch_"
           OR NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
            continue()
        endif()
        orbilume_pch_carrier_for(${target} carrier)
        target_precompile_headers(${target} REUSE_FROM ${carrier})
        # The moc output a target's sources do not include themselves: for a
        # test program, whose source includes its own, the file is empty, and
        # reading the shared header would be all its cost.
        get_target_property(automoc ${target} AUTOMOC)
        if(automoc)
            get_target_property(binary_dir ${target} BINARY_DIR)
            set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
                TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endforeach()
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        orbilume_reuse_precompiled_headers(${subdirectory})
    endforeach()
endfunction()
