// Carries precompiled headers that other targets reuse.
