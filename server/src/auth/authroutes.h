#pragma once

namespace wordloom {

class Router;
struct ServerContext;

// The identity-service endpoints under /auth/v1, one group per file.
void registerSignUpRoutes(Router &routes, ServerContext &context);
void registerTokenRoutes(Router &routes, ServerContext &context);
void registerOtpRoutes(Router &routes, ServerContext &context);
void registerVerifyRoutes(Router &routes, ServerContext &context);
void registerUserRoutes(Router &routes, ServerContext &context);
void registerOAuthRoutes(Router &routes, ServerContext &context);
// GET /dev/mailbox: the messages that would have been e-mailed (loopback callers only; registered with --dev).
void registerMailboxRoutes(Router &routes, ServerContext &context);

} // namespace wordloom
