// Helpers every test suite shares.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <typeinfo>

// The message of the exception Action raises, checked to be exactly of class E; fails the test
// when nothing is raised.
template <class E, class F>
std::string MessageOf(F&& Action) {
    try {
        Action();
    } catch (const std::exception& X) {
        EXPECT_EQ(typeid(X), typeid(E)) << X.what();
        return X.what();
    }
    ADD_FAILURE() << "nothing raised";
    return {};
}
