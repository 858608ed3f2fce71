/*
 * Keeps the console's view of the processor behind one mutex. Each record call replaces its own
 * part under the lock, and snapshot copies every part under the same lock, so a reader never gets
 * a record half written. Stations are kept in a map keyed by station number, so a station's newer
 * request replaces its older one.
 */
#include "operations/processor_activity.h"

#include <chrono>
#include <cstdio>

#include "platform/program.h"

void ProcessorActivity::recordRequest(StationRequestRecord record) {
  std::lock_guard lock(mutex_);
  stations_[record.station] = std::move(record);
}

void ProcessorActivity::recordSignIns(std::vector<SignedInMachine> signIns) {
  std::lock_guard lock(mutex_);
  sign_ins_ = std::move(signIns);
}

void ProcessorActivity::recordEndpoint(std::string deviceId, std::string masterAddress) {
  std::lock_guard lock(mutex_);
  device_id_ = std::move(deviceId);
  master_address_ = std::move(masterAddress);
}

void ProcessorActivity::recordExport(ExportRecord record) {
  std::lock_guard lock(mutex_);
  last_export_ = std::move(record);
}

ActivitySnapshot ProcessorActivity::snapshot() const {
  std::lock_guard lock(mutex_);
  ActivitySnapshot snapshot;
  // The map's order gives the snapshot's stations in ascending station number.
  for (const auto& [station, record] : stations_) snapshot.stations.push_back(record);
  snapshot.signIns = sign_ins_;
  snapshot.deviceId = device_id_;
  snapshot.masterAddress = master_address_;
  snapshot.lastExport = last_export_;
  return snapshot;
}

std::string localTimeNow() {
  platform::LocalTime t = platform::toLocalTime(std::chrono::system_clock::now());
  // The text needs 19 characters plus the terminator, for example "2024/01/05 18:30:00". snprintf
  // cuts off an overlong text rather than writing past the 32 bytes.
  char text[32];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}
