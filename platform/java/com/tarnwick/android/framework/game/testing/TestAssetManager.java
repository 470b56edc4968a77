package com.tarnwick.android.framework.game.testing;

import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;

/** Plays the platform's asset manager over a folder: "open" as the platform names it. */
public final class TestAssetManager {
    /** Folder of the assets, ending in "/"; the native asset shim reads it. */
    public final String root;

    public TestAssetManager(String root) {
        this.root = root;
    }

    public InputStream open(String name) throws IOException {
        if (name.startsWith("/") || name.contains("..")) throw new IOException("bad asset name " + name);
        return new FileInputStream(root + name);
    }
}
