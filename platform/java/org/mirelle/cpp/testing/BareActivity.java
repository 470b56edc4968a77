package org.mirelle.cpp.testing;

// An activity without the channel's methods: isLogin has another return type, the rest are absent.
public class BareActivity {
    public static int isLogin() {
        return 1;
    }
}
