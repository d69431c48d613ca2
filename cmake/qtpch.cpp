// Carries the precompiled Qt headers that the Qt targets reuse.
