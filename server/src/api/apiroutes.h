#pragma once

namespace wordloom {

class Router;
struct ServerContext;

// The backend endpoints under /api/v1, one group per file.
void registerProfileRoutes(Router &routes, ServerContext &context);
void registerSkillRoutes(Router &routes, ServerContext &context);
void registerPromptRoutes(Router &routes, ServerContext &context);
void registerHistoryRoutes(Router &routes, ServerContext &context);
void registerFavoriteRoutes(Router &routes, ServerContext &context);
void registerTranscriptionRoutes(Router &routes, ServerContext &context);

} // namespace wordloom
