#pragma once

#include "selection_cubit.h"

#include "domain/device_interfaces/device_interface.h"
#include "domain/devices/logical_device.h"
#include "domain/scenes/light_scene.h"

namespace orbilume::application {

/// The sensors picked on the inputs pages, light and motion sensors alike,
/// each held by value and matched by its id.
class SelectedSensorsCubit : public SelectionCubit<domain::ValueHandle<domain::BasicSensor>>
{
};

/// The scenes picked in the scene overview and the scene pickers.
class SelectedScenesCubit : public SelectionCubit<domain::LightScene>
{
};

/// The DALI interfaces picked in the interface overview.
class SelectedDeviceInterfacesCubit : public SelectionCubit<domain::DeviceInterface>
{
};

} // namespace orbilume::application
