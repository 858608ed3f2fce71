/*
 * Builds and reads the ten-byte frame header. The length field is big-endian at offset 2.
 * fromPayload writes the length into the header template, then copies header and payload into one
 * buffer.
 */
#include "lsclient/frame.h"

#include <algorithm>

std::uint32_t readLengthField(const std::uint8_t* header) {
  const std::uint8_t* p = header + kLengthFieldOffset;
  // Assembled most significant byte first, whatever the host byte order.
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

void writeLengthField(std::uint8_t* header, std::uint32_t length) {
  std::uint8_t* p = header + kLengthFieldOffset;
  p[0] = static_cast<std::uint8_t>(length >> 24);
  p[1] = static_cast<std::uint8_t>(length >> 16);
  p[2] = static_cast<std::uint8_t>(length >> 8);
  p[3] = static_cast<std::uint8_t>(length);
}

FramePacket FramePacket::fromPayload(std::string_view payload) {
  FramePacket packet;
  writeLengthField(packet.header.data(),
                   static_cast<std::uint32_t>(payload.size()) + kLengthFieldOverhead);
  packet.frame.resize(kFrameHeaderSize + payload.size());
  std::copy(packet.header.begin(), packet.header.end(), packet.frame.begin());
  std::copy(payload.begin(), payload.end(), packet.frame.begin() + kFrameHeaderSize);
  return packet;
}

std::string_view FramePacket::payload() const {
  // Guards a frame that is unbuilt or too short, so the subtraction below cannot underflow.
  if (frame.size() < kFrameHeaderSize) return {};
  return std::string_view(reinterpret_cast<const char*>(frame.data()) + kFrameHeaderSize,
                          frame.size() - kFrameHeaderSize);
}
