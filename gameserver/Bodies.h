#pragma once

#include "wire/AccountRecords.h"
#include "wire/EconomyRecords.h"
#include "wire/MatchRecords.h"
#include "wire/SocialRecords.h"

#include <string_view>

namespace Quorvane::GameServer {

// The request bodies are the records the game writes them with.
using RegisterBody = Wire::RegisterPayload;
using LoginBody = Wire::LoginPayload;
using ForgotBody = Wire::ForgotPayload;
using VerifyBody = Wire::VerifyPayload;
using ResetBody = Wire::ResetPayload;
using NameBody = Wire::NamePayload;
using EmailBody = Wire::EmailPayload;
using PhoneBody = Wire::PhonePayload;
using PasswordBody = Wire::PasswordPayload;
using SynthesizeBody = Wire::SynthesizePayload;
using SetupBody = Wire::SetupPayload;
using CommandBody = Wire::CommandDto;
using ReportBody = Wire::ReportPayload;
using QueueBody = Wire::QueuePayload;
using CommandsBody = Wire::CommandsPayload;
using FriendRequestBody = Wire::FriendRequestPayload;

// Reads a request body, strictly (`Wire::Json::Strict`), or throws ApiError 400: the body is not one
// JSON object, nests deeper than 32 levels, a key holds a value of the wrong type, or a command has
// a kind the game never sends. A missing or null key reads as the empty value, as the game writes a
// field without a value as an empty string.
template <class Body>
Body ReadBody(std::string_view text);

} // namespace Quorvane::GameServer
