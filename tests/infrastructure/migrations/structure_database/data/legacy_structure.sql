-- The legacy structure database of a premium gateway: one project with
-- three rooms on two floors, an unnamed project without rooms, a floor no
-- room lies on, and device positions of every kind. Positions, rotations
-- and device types are texts, as the legacy tools stored them; positions
-- are on the floor (the Hall's lie inside its outline at its offset).
CREATE DATABASE orbilume CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;
USE orbilume;

CREATE TABLE project (
    id INT PRIMARY KEY,
    name VARCHAR(64) NULL,
    author VARCHAR(64) NULL,
    description VARCHAR(255) NULL,
    number VARCHAR(32) NULL
);
CREATE TABLE floors (
    id INT PRIMARY KEY,
    displayName VARCHAR(64) NULL,
    backgroundImage VARCHAR(255) NULL
);
CREATE TABLE room (
    id INT PRIMARY KEY,
    specificid VARCHAR(64) NULL,
    name VARCHAR(64) NULL,
    offsetx DOUBLE NULL,
    offsety DOUBLE NULL,
    height VARCHAR(16) NULL,
    baseareax DECIMAL(10, 2) NULL,
    baseareay DOUBLE NULL,
    projectid INT NOT NULL,
    floor INT NOT NULL
);
CREATE TABLE room_geometry (
    id INT AUTO_INCREMENT PRIMARY KEY,
    roomid INT NOT NULL,
    x VARCHAR(16) NULL,
    y DOUBLE NULL
);
CREATE TABLE device (
    id INT PRIMARY KEY,
    type VARCHAR(8) NOT NULL,
    manufacturer VARCHAR(64) NULL,
    model VARCHAR(64) NULL,
    toc VARCHAR(64) NULL,
    width VARCHAR(16) NULL,
    height DOUBLE NULL,
    depth DECIMAL(6, 3) NULL
);
CREATE TABLE device_position (
    id INT PRIMARY KEY,
    roomid INT NOT NULL,
    deviceid INT NOT NULL,
    positionx VARCHAR(16) NOT NULL,
    positiony VARCHAR(16) NOT NULL,
    positionz VARCHAR(16) NOT NULL,
    rotationx VARCHAR(16) NOT NULL,
    rotationy VARCHAR(16) NOT NULL,
    rotationz VARCHAR(16) NOT NULL,
    uuid VARCHAR(64) NULL,
    interfaceid VARCHAR(64) NULL,
    serialnumber VARCHAR(64) NULL,
    uuid_emergencylight VARCHAR(64) NULL,
    interfaceid_emergencylight VARCHAR(64) NULL,
    serialnumber_emergencylight VARCHAR(64) NULL
);

INSERT INTO project VALUES
    (1, 'Headquarters', 'A. Builder', NULL, 'HQ-7'),
    (2, '   ', NULL, NULL, NULL);
INSERT INTO floors VALUES
    (10, 'Ground floor', 'ground.png'),
    (11, NULL, NULL),
    (12, 'Roof', NULL);
INSERT INTO room VALUES
    (100, 'R-100', 'Hall', 1.5, 2, '3.0', 12.50, 8, 1, 10),
    (101, 'R-101', '', 0, 0, '2.75', 4, 4, 1, 10),
    (102, 'R-102', NULL, 0, 0, '2.5', 3, 3, 1, 11);
INSERT INTO room_geometry (roomid, x, y) VALUES
    (100, '0', 0), (100, '4.5', 0), (100, '4.5', 3.25), (100, '0', 3.25),
    (102, '1.5', 1);
INSERT INTO device VALUES
    (1, '0', 'Lumen', 'Panel 600', 'TOC-L1', '0.6', 0.6, 0.05),
    (2, '1', 'Sensa', 'Presence 360', 'TOC-S1', '0.1', 0.1, 0.03),
    (3, '2', 'Tasta', 'Duo', 'TOC-P2', '0.08', 0.08, 0.01),
    (4, '0', 'Lumen', 'Panel 600', 'TOC-L1', '0.6', 0.6, 0.05);
INSERT INTO device_position VALUES
    (1000, 100, 1, '2.75', '4.5', '3', '0', '0', '90', '11', 'if-1', 'SN-11', '12', 'if-1', 'SN-12'),
    (1001, 100, 2, '3.5', '4', '3', '0', '0', '0', '61', 'if-1', 'SN-61', NULL, NULL, NULL),
    (1002, 100, 3, '5', '3', '1.2', '0', '0', '0', '41', 'if-1', 'SN-41', NULL, NULL, NULL),
    (1003, 101, 4, '1', '1', '3', '0', '0', '0', '99', 'if-2', 'SN-99', NULL, NULL, NULL);

-- A legacy database that holds nothing worth migrating: one table.
CREATE DATABASE empty_legacy CHARACTER SET utf8mb4;
CREATE TABLE empty_legacy.settings (name VARCHAR(32));
