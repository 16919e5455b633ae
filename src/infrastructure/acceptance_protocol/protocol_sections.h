#pragma once

#include "pdf_flow.h"

#include <optional>

namespace orbilume::infrastructure {

struct ProtocolContext;

// The sections of the acceptance protocol. Each reads the context it is
// given while the flow lays it out, so the context outlives the flow.

PdfSection titleSection(const ProtocolContext &context);
PdfSection generalSection(const ProtocolContext &context);
PdfSection networkSection(const ProtocolContext &context);
PdfSection hardwareSection(const ProtocolContext &context);
PdfSection userSection(const ProtocolContext &context);
/// Only when a comment was entered (blanks count as one).
std::optional<PdfSection> commentSection(const ProtocolContext &context);
PdfSection signatureSection(const ProtocolContext &context);

PdfSection devicesSection(const ProtocolContext &context);
PdfSection lightGroupSection(const ProtocolContext &context);

/// One section per floor that has a drawable plan, in floor order.
std::vector<PdfSection> floorPlanSections(const ProtocolContext &context);

PdfSection sensorSection(const ProtocolContext &context);
PdfSection pushButtonSection(const ProtocolContext &context);

PdfSection sceneSection(const ProtocolContext &context);
PdfSection sceneGroupSection(const ProtocolContext &context);

PdfSection scheduleSection(const ProtocolContext &context);
PdfSection thresholdSwitchSection(const ProtocolContext &context);

} // namespace orbilume::infrastructure
